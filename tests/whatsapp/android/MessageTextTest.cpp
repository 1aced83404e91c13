#include <gtest/gtest.h>

#include "whatsapp/android/MessageText.h"

namespace quendal {
namespace {

TEST(MessageText, ALinkBeginsAWordAndGoesOnWithoutADigit) {
  for (const char* text : {"http://a", "see\nhttps://a", "(http://é", "xhttp://a http://b"}) {
    EXPECT_TRUE(IsTextContainLink(text)) << text;
  }
  for (const char* text : {"", "http://", "http://1.2", "HTTP://a", "xhttps://a", "éhttp://a"}) {
    EXPECT_FALSE(IsTextContainLink(text)) << text;
  }
}

}  // namespace
}  // namespace quendal
