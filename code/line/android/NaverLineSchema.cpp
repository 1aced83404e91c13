#include "line/android/NaverLineSchema.h"

namespace quendal::line {
namespace {

// SQLite stores these texts as they stand, so their spacing is part of the file format.
constexpr std::string_view s_msg_db_create_sql_[] = {
    "CREATE TABLE android_metadata (locale TEXT)",
    "CREATE TABLE chat (chat_id TEXT PRIMARY KEY,chat_name TEXT,owner_mid TEXT,last_from_mid "
    "TEXT,last_message TEXT,last_created_time TEXT,message_count INTEGER,read_message_count "
    "INTEGER,latest_mentioned_position INTEGER,type INTEGER,is_notification INTEGER,skin_key "
    "TEXT,input_text TEXT,input_text_metadata TEXT,hide_member INTEGER,p_timer "
    "INTEGER,last_message_display_time TEXT,mid_p TEXT,is_archived INTEGER,read_up "
    "TEXT,is_groupcalling INTEGER,latest_announcement_seq INTEGER,announcement_view_status "
    "INTEGER,last_message_meta_data TEXT,chat_room_bgm_data TEXT,chat_room_bgm_checked "
    "INTEGER,chat_room_should_show_bgm_badge INTEGER)",
    "CREATE INDEX IDX_CHAT_HISTORY ON chat(last_created_time DESC)",
    "CREATE TABLE chat_history (id INTEGER PRIMARY KEY AUTOINCREMENT,server_id TEXT,type "
    "INTEGER,chat_id TEXT,from_mid TEXT,content TEXT,created_time TEXT,delivered_time TEXT,status "
    "INTEGER,sent_count INTEGER,read_count INTEGER,location_name TEXT,location_address "
    "TEXT,location_phone TEXT,location_latitude INTEGER,location_longitude "
    "INTEGER,attachement_image INTEGER,attachement_image_height INTEGER,attachement_image_width "
    "INTEGER,attachement_image_size INTEGER,attachement_type INTEGER,attachement_local_uri "
    "TEXT,parameter TEXT,chunks BLOB)",
    "CREATE INDEX IDX_CHAT_ID_ID_CREATED_TIME ON chat_history(chat_id,created_time DESC,id DESC)",
    "CREATE INDEX IDX_CHAT_ID_TYPE_READ_COUNT ON chat_history(chat_id,status,type,read_count)",
    "CREATE INDEX IDX_SERVER_ID ON chat_history(server_id)",
    "CREATE TABLE chat_member (chat_id TEXT,mid TEXT,created_time TEXT)",
    "CREATE INDEX IDX_CHAT_MEMBER ON chat_member(chat_id,created_time,mid)",
    "CREATE UNIQUE INDEX IDX_UNIQUE_CHAT_MEMBER ON chat_member(chat_id,mid)",
    "CREATE TABLE chat_notification (chat_id TEXT PRIMARY KEY,is_notification "
    "INTEGER,is_groupcalling INTEGER)",
    "CREATE TABLE contacts (m_id TEXT PRIMARY KEY, contact_id TEXT, contact_key TEXT, name TEXT, "
    "phonetic_name TEXT, server_name TEXT, addressbook_name TEXT, custom_name TEXT, status_msg "
    "TEXT, is_unread_status_msg INTEGER, picture_status TEXT, picture_path TEXT, relation INTEGER, "
    "status INTEGER, is_first INTEGER, capable_flags INTEGER, contact_kind INTEGER, contact_type "
    "INTEGER, buddy_category INTEGER, buddy_icon_type INTEGER, is_on_air INTEGER, hidden INTEGER, "
    "favorite INTEGER, updated_time INTEGER, created_time INTEGER NOT NULL, recommend_params TEXT, "
    "profile_music TEXT, profile_update_highlight_time INTEGER DEFAULT 0, "
    "contact_sync_request_time INTEGER DEFAULT 0, on_air_label INTEGER DEFAULT 0, video_profile "
    "TEXT, schema_ver INTEGER DEFAULT 0, status_msg_meta_data TEXT, avatar_profile_info TEXT )",
    "CREATE INDEX IDX_CONTACTS_STATUS_NAME_NOCASE_RELATION_KIND ON contacts (status, name collate "
    "nocase asc, relation, contact_kind)",
    "CREATE INDEX IDX_CONTACTS_STATUS_UPDATE_TIME_DESC_NAME_NOCASE ON contacts (status, "
    "updated_time DESC, name collate nocase asc)",
    "CREATE INDEX IDX_CONTACTS_STATUS_RELATION_IS_FIRST ON contacts (status, relation, is_first)",
    "CREATE INDEX IDX_CONTACTS_HIDDEN_NAME_NOCASE ON contacts (hidden, name collate nocase asc)",
    "CREATE INDEX IDX_CONTACTS_FAVORITE ON contacts (favorite asc)",
    "CREATE TABLE group_home(home_id TEXT PRIMARY KEY,mid TEXT,is_group INTEGER NOT NULL DEFAULT "
    "0,is_note_newflag INTEGER NOT NULL DEFAULT 0,is_album_newflag INTEGER NOT NULL DEFAULT "
    "0,newflag_expiredtime INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE groups (id TEXT PRIMARY KEY, name TEXT, picture_status TEXT, creator TEXT, "
    "status INTEGER, is_first INTEGER, display_type INTEGER, accepted_invitation_time INTEGER, "
    "updated_time INTEGER, created_time INTEGER NOT NULL, prevented_joinby_ticket INTEGER DEFAULT "
    "0, invitation_ticket TEXT, favorite_timestamp INTEGER DEFAULT 0,invitation_enabled INTEGER "
    "NOT NULL,can_add_member_as_friend INTEGER NOT NULL,can_invite_by_ticket INTEGER NOT NULL)",
    "CREATE INDEX IDX_GROUPS_STATUS_NAME_NOCASE ON groups (status, name collate nocase asc)",
    "CREATE INDEX IDX_GROUPS_STATUS_UPDATE_TIME_DESC_NAME_NOCASE ON groups (status, updated_time "
    "desc, name collate nocase asc)",
    "CREATE INDEX IDX_GROUPS_STATUS_DISPLAY_TYPE_NAME_NOCASE ON groups (status, display_type, name "
    "collate nocase asc)",
    "CREATE INDEX IDX_GROUPS_STATUS_IS_FIRST ON groups (status, is_first)",
    "CREATE TABLE membership (id TEXT NOT NULL, m_id TEXT NOT NULL, is_accepted INTEGER NOT NULL, "
    "updated_time INTEGER NOT NULL, created_time INTEGER NOT NULL, PRIMARY KEY(id, m_id))",
    "CREATE INDEX IDX_MEMBERSHIP_ID_MID_ACCEPTED ON membership(id,m_id,is_accepted ASC)",
    "CREATE TABLE more_menu_item_status (id INTEGER PRIMARY KEY,parent_id INTEGER,version "
    "INTEGER,type INTEGER,last_tapped_version INTEGER,show_new_badge INTEGER,show_tab_badge "
    "INTEGER,first_displayed_time INTEGER,last_tapped_time INTEGER,is_used_recently_list INTEGER)",
    "CREATE TABLE multiple_image_message_mapping (local_message_id INTEGER PRIMARY KEY,group_id "
    "TEXT,uploading_id INTEGER,chat_id TEXT)",
    "CREATE INDEX IDX_MULTIPLE_IMAGE_GROUP_ID_MESSAGE_ID ON "
    "multiple_image_message_mapping(group_id,local_message_id ASC)",
    "CREATE INDEX IDX_MULTIPLE_IMAGE_UPLOADING_ID_MESSAGE_ID ON "
    "multiple_image_message_mapping(uploading_id,local_message_id ASC)",
    "CREATE INDEX IDX_MULTIPLE_IMAGE_CHAT_ID_MESSAGE_ID ON "
    "multiple_image_message_mapping(chat_id,local_message_id ASC)",
    "CREATE TABLE my_theme (product_id TEXT PRIMARY KEY,orderNum "
    "INTEGER,notified_expire_before_2week INTEGER,notified_expire_before_1week INTEGER)",
    "CREATE INDEX IDX_MY_THEME_PRODUCT_ID ON my_theme(product_id)",
    "CREATE INDEX IDX_MY_THEME_ORDER ON my_theme(orderNum)",
    "CREATE TABLE permanent_tasks (task_id INTEGER PRIMARY KEY AUTOINCREMENT,type INTEGER,priority "
    "INTEGER,params TEXT,created_time INTEGER,last_executed_time INTEGER)",
    "CREATE INDEX IDX_PRIORITY ON permanent_tasks(priority,created_time)",
    "CREATE TABLE product (product_id TEXT PRIMARY KEY,billing_item_id TEXT,type TEXT,name "
    "TEXT,author TEXT,details TEXT,copyright TEXT,notice TEXT,version INTEGER,version_string "
    "TEXT,latest_version INTEGER,latest_version_string TEXT,app_version_range TEXT,owned "
    "INTEGER,granted_by_default INTEGER,owned_version INTEGER,owned_version_string TEXT,valid_for "
    "INTEGER,valid_until INTEGER,on_sale INTEGER,sales_flags TEXT,available_for_present "
    "INTEGER,available_for_myself INTEGER,price TEXT,price_in_coin TEXT,images TEXT,updated_time "
    "INTEGER,product_sales_state INTEGER)",
    "CREATE INDEX IDX_PRODUCT_PRODUCT_ID ON product(product_id)",
    "CREATE INDEX IDX_PRODUCT_TYPE ON product(type)",
    "CREATE TABLE reactions (\t\t\t\tserver_message_id    INTEGER NOT NULL,\t\t\t\tmember_id       "
    "     TEXT    NOT NULL,\t\t\t\tchat_id              TEXT    NOT "
    "NULL,\t\t\t\treaction_time_millis INTEGER    NOT NULL,\t\t\t\treaction_type        TEXT    "
    "NOT NULL,\t\t\t\tPRIMARY KEY(server_message_id, member_id)\t\t\t)",
    "CREATE INDEX IDX_REACTION_MESSAGE_ID_REACTION_TIME_MILLIS\t\t\t\tON "
    "reactions(server_message_id, reaction_time_millis)",
    "CREATE INDEX IDX_REACTION_CHAT_ID ON reactions(chat_id)",
    "CREATE TABLE setting (key TEXT NOT NULL, value TEXT, CONSTRAINT setting_pk PRIMARY KEY (key))",
    "CREATE TABLE sticker (sticker_id INTEGER PRIMARY KEY,package_id INTEGER,order_num "
    "INTEGER,image_width INTEGER,image_height INTEGER,popup_align INTEGER,popup_scale "
    "INTEGER,popup_layer INTEGER,message_plain_text TEXT,default_message_plain_text TEXT)",
    "CREATE INDEX IDX_STICKER_PACKAGE_ID_ORDER_NUM ON sticker(package_id,order_num)",
    "CREATE TABLE sticker_auto_suggestion_tag_map (package_id INTEGER NOT NULL,sticker_id INTEGER "
    "NOT NULL,tag_id TEXT NOT NULL,weight REAL NOT NULL)",
    "CREATE INDEX IDX_STICKER_TAG_ID ON sticker_auto_suggestion_tag_map(tag_id)",
    "CREATE TABLE sticker_history (sticker_id INTEGER NOT NULL,package_id INTEGER NOT "
    "NULL,last_used_in_millis INTEGER NOT NULL,plain_text TEXT NOT NULL,weight REAL NOT NULL)",
    "CREATE INDEX IDX_LAST_USED_TIME ON sticker_history(last_used_in_millis DESC)",
    "CREATE UNIQUE INDEX IDX_UNIQUE_MESSAGE_STICKER ON "
    "sticker_history(sticker_id,package_id,plain_text)",
    "CREATE TABLE sticker_package (package_id INTEGER PRIMARY KEY,name TEXT,version "
    "INTEGER,sticker_type INTEGER,sticker_size INTEGER,author_id INTEGER,is_default "
    "INTEGER,suggestion_data_revision_millis INTEGER,sticker_hash TEXT,encrypted_text "
    "TEXT,available_for_photo_edit INTEGER,is_subscription INTEGER,is_show_only "
    "INTEGER,is_sendable INTEGER,order_num INTEGER,package_status INTEGER,expiration_time_millis "
    "INTEGER,valid_days INTEGER,download_status INTEGER,download_start_time_millis "
    "INTEGER,download_complete_time_millis INTEGER,install_complete_time_millis INTEGER)",
    "create index IDX_ORDERED_SENDABLE_STICKER_PACKAGE on sticker_package(is_sendable desc, "
    "order_num asc)",
    "CREATE TABLE sticon_packages (sticon_pkg_id INTEGER PRIMARY KEY,sticon_pkg_ver "
    "INTEGER,downloaded_sticon_pkg_ver INTEGER,meta_data_ver INTEGER,downloaded_meta_data_ver "
    "INTEGER,new_flag_ver INTEGER,confirmed_new_flag_ver INTEGER,order_num INTEGER,sticker_pkg_id "
    "INTEGER,sticker_pkg_ver INTEGER,auto_suggestion_data_revision INTEGER)",
    "CREATE INDEX IDX_STICON_PACKAGES_SORT ON sticon_packages(order_num)",
    "CREATE TABLE sticons (sticon_pkg_id INTEGER,sticon_code INTEGER,order_num INTEGER,sticker_id "
    "INTEGER,keyword TEXT)",
    "CREATE UNIQUE INDEX IDX_UNIQUE_PKG_ID_STICON_CODE ON sticons(sticon_pkg_id,sticon_code)",
    "CREATE INDEX IDX_STICONS_SORT_BY_PACKAGE ON sticons(sticon_pkg_id,order_num)",
    "CREATE TABLE version (contact_id TEXT PRIMARY KEY, version INTEGER NOT NULL, synced_time "
    "INTEGER NOT NULL )",
};

}  // namespace

std::span<const std::string_view> NaverLineSchema() { return s_msg_db_create_sql_; }

}  // namespace quendal::line
