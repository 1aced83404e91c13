// All that tells WhatsApp from WhatsApp Business, as far as it is data.

#pragma once

#include "common/RestoreCommon.h"

namespace quendal {

struct Edition {
  bool is_business;

  // In an iOS backup: the app's domain and the ids of its files.
  const char* domain;
  const char* chat_db;
  const char* call_history_db;
  const char* shared_plist;

  // On an Android device: the folder of the app's media, with a final "/".
  const char* android_media_root;
};

inline constexpr Edition kWhatsApp = {
    .is_business = false,
    .domain = kWhatsAppDomain,
    .chat_db = ios_whatsapp_filename,
    .call_history_db = ios_whatsapp_call_log_db,
    .shared_plist = ios_whatsApp_shared_plist,
    .android_media_root = android_device_whatsapp_media_path,
};

inline constexpr Edition kWhatsAppBusiness = {
    .is_business = true,
    .domain = kWhatsAppBusinessDomain,
    .chat_db = ios_whatsapp_business_filename,
    .call_history_db = ios_whatsapp_business_call_log_db,
    .shared_plist = ios_whatsAppSMB_shared_plist,
    .android_media_root = android_device_whatsapp_business_media_path,
};

constexpr const Edition& EditionOf(bool is_business) {
  return is_business ? kWhatsAppBusiness : kWhatsApp;
}

}  // namespace quendal
