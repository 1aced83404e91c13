/*
 * Builds the metadata property lists of the chat store and the call store. Each is a fixed
 * dictionary encoded as a binary plist, in which only the entity hashes need work: VersionHashes
 * turns them from hex into bytes. There is no input and no state, so repeated calls describe the
 * same store. The checksum, digest and hashes of a store all belong to one version of its model
 * and have to be replaced together.
 */
#include "whatsapp/ios/writer/StoreMetadata.h"

#include <span>

#include "common/BytePacking.h"
#include "plist/BinaryWriter.h"

namespace quendal {
namespace {

using Plist::ExactDate;

// Core Data opens a store only when these match the entities of the app's model.
struct VersionHash {
  // The entity's name in the model, not that of its table: WAGroupMember is stored in
  // ZWAGROUPMEMBER.
  const char* entity;
  // Two hex digits for each byte of the hash, without prefix or spaces.
  const char* hex;
};

// The order is of no importance, since the entries end up in a dictionary keyed by entity. Each
// name may appear only once, because a later entry would replace an earlier one. The label store
// gets these hashes as well, through ChatStoreMetadata.
constexpr VersionHash kChatStoreHashes[] = {
    {"WAGroupMember", "096E35F37392F6A41023984AEEBE0D7F4E187D31741F8286AEE4A22353330B1A"},
    {"WAChatPushConfig", "26C3AA5C2BA087DC9B9508B326983276AF4D3AAE2D451FFE2A407B373727C5D1"},
    {"WABlackListItem", "B54037A7EF644AE5878923E769AC33F762451B565B5F5958A974392D928A26B2"},
    {"WAProfilePushName", "6B4CA82FDCEFDA511BBAC4BD4FAB72F83490D60344974DF76384F60A6C0902DE"},
    {"WAZ1PaymentTransaction", "A2ABB3FDDD16AC221D7D0DFD957F0479A7139C846E668EBF036D427979816644"},
    {"WAChatSession", "7081F4CA101D4740DF9E9A68D6EA0A9F87CE245B3E3A59F1A6019EEE13C45F53"},
    {"WAChatProperties", "17867F4DE0B75073448F040A60CEE3693290523B88212D5D185196F5C44AC988"},
    {"WAMediaItem", "E40F4841A184D2295139AA314E19948E3994CC5DCD471A524299B81E6FBF553A"},
    {"WAGroupInfo", "AD1F229EC16B17E64C7BC3A88CE08F3DEBFBC5D52A4F345BECAE305D87C51080"},
    {"WAMessage", "9B60946BD2974D60FF56AE59E59AF24236BE34E33A1AA4F76321BC1E5151AB85"},
    {"WAMessageInfo", "C29F46AF01FF96A43A01EC296E76406BE6EA699AD193A308076474E9ECC9F863"},
    {"WAVCardMention", "F9F1D3D6CDBC19E7CA7D440E3588CB89946B235068D2533724D037652F9984F8"},
    {"WAGroupMembersChange", "77556FC5BA7D6553534AB0D3BF8263D4DC12404A71965745BB925964F927AAA2"},
    {"WAProfilePictureItem", "D61C57B40188730F47D39264FE1A8D6EBF43BA52907CEEB69D9AF2AEDF4436DD"},
    {"WAMessageDataItem", "7A08B5729E8C7A77ADC918405E407D7896A0A19643A859C6F8225822DC06E5CE"},
};

// The call store has a model of its own, so its entities and hashes are kept apart from those of
// the chat store.
constexpr VersionHash kCallStoreHashes[] = {
    {"WAUpcomingCallEvent", "C67C9701F80DADCDE714BE44096BA57AD414A1C6FCB97A09E2D55759E17B12EE"},
    {"WACDCallEventParticipant",
     "C99AEEDE678C1E37527E74F7EDAD6E98D57F7BE1648880E2ED9552190770468A"},
    {"WAJoinableCallEvent", "5CECF4E768BE039C3D0DA3BAE4A8013E22AB38CD6CF38690FC823D42BB1FEE38"},
    {"WAJoinableCallEventParticipant",
     "03EA365E1A384534876B047FA1A0E025CE9AC6F991C22A326AA81CC43A8D3414"},
    {"WAAggregateCallEvent", "75685AC36F13DA520F100D34EF3366576652BA5853D14916D0D11A01731D7552"},
    {"WACDCallEvent", "0BDD98537ACDDECF8723C6568195CAC2D58BD5A78252F47B5C163950C8F01708"},
};

// Makes the dictionary from entity name to hash that goes under NSStoreModelVersionHashes.
PlistDictionary VersionHashes(std::span<const VersionHash> hashes) {
  PlistDictionary by_entity;
  for (const auto& [entity, hex] : hashes) {
    // value() counts on well-formed hex, so a typing error in a table shows only when the metadata
    // is built.
    const Bytes hash = HexToBytes(hex).value();
    // Wrapped as PlistData so that the plist holds raw bytes; Core Data compares hashes as data,
    // not as hex text.
    by_entity[entity] = PlistData(hash.begin(), hash.end());
  }
  return by_entity;
}

}  // namespace

// The kind of each value matters as much as the value, since a plist records it.
// _NSAutoVacuumLevel is the string "2" and not a number, NewslettersRequested and GroupsRequested
// are plain reals, and ExactDate marks a real date. Keys that start with NS or _NS are Core
// Data's; the others are entries of the app, among them the states of its own migrations.
Bytes ChatStoreMetadata() {
  return Plist::EncodeBinary(PlistDictionary{
      {"s.docIDOffset.initial.cleanup", 2421},
      {"BlocklistAccountMigrationDone", true},
      {"_NSAutoVacuumLevel", "2"},
      {"s.docIDOffset", 3196},
      {"NSStoreModelVersionChecksumKey", "pEe+wm7P6cb5ap4ytxp/Rl/8Sazo4ePvaAaWJj4sM3M="},
      {"NewslettersRequested", 1774582121.704819},
      {"ChatSessionMigrationState",
       PlistDictionary{
           {"status-account-migration", "pending"},
           {"account-migration", "done"},
           {"inactive-group-migration", "pending"},
           {"origin-migration", "done"},
           {"unknown-contact-migration", "done"},
           {"broadcast-list-account-migration-v2", "done"},
           {"pnh-ctwa-to-general-lid-migration", "done"},
       }},
      {"wa.futureproofVersion", 22601374},
      {"ChatSessionMigrationFirstPreparedDate",
       PlistDictionary{
           {"broadcast-list-account-migration-v2", ExactDate{796274929.726671}},
           {"account-migration", ExactDate{787285381.957619}},
           {"unknown-contact-migration", ExactDate{769486610.643089}},
           {"origin-migration", ExactDate{761194108.660063}},
           {"pnh-ctwa-to-general-lid-migration", ExactDate{787304866.530357}},
       }},
      {"GroupsRequested", 1773392738.3209062},
      {"wa.repairedIndexes", 1},
      {"wa.r", 10},
      {"VCardsMentionsIndex", ExactDate{0}},
      {"NSStoreModelVersionHashesVersion", 3},
      {"NSStoreType", "SQLite"},
      {"s.lastDocID.cleanup", 0},
      {"BizChatSystemMessageAddedForTwoTiers", true},
      {"NSStoreModelVersionHashesDigest",
       "l8J+K8bpyXFeJHvp4IyTuzhJLtnnJmOEyX9fT36UVm+1iMlaPptzGDK0p1FpMvS3zxlWoiSGgx0PDiF34+HPcw=="},
      {"NSStoreModelVersionIdentifiers", PlistArray{"2.12.14"}},
      {"NewslettersAddOnsRequested", 1774582121.5135121},
      {"NSPersistenceFrameworkVersion", 1448},
      {"wa.PAAFutureproofVersion", true},
      {"NSStoreModelVersionHashes", VersionHashes(kChatStoreHashes)},
      {"ListsRequested", true},
      {"ChatPushConfigAccountMigrationDone", true},
      {"MediaSectionID", true},
  });
}

// Holds only Core Data's own keys and no entries of the app. Its checksum, digest and hashes
// differ from the chat store's and cannot be exchanged with them, as each set describes another
// model. NSPersistenceFrameworkVersion differs too, 1526 here against 1448 there.
Bytes CallStoreMetadata() {
  return Plist::EncodeBinary(PlistDictionary{
      {"NSPersistenceMaximumFrameworkVersion", 1526},
      {"NSStoreModelVersionIdentifiers", PlistArray{""}},
      {"NSStoreType", "SQLite"},
      {"_NSAutoVacuumLevel", "2"},
      {"NSStoreModelVersionHashesDigest",
       "cPYhz777jOCZmbXK4x/e3B7gEYtRVe/2zyenSIvRPXjTvc9HzTP5C5dmZqR7GGu93sPG4SjTBA+ICvesWF4OxQ=="},
      {"NSStoreModelVersionChecksumKey", "0DRd24ke0qARHvcT+H+ExqUqzUDG2eVYTBGWRPVFLro="},
      {"NSPersistenceFrameworkVersion", 1526},
      {"NSStoreModelVersionHashes", VersionHashes(kCallStoreHashes)},
      {"NSStoreModelVersionHashesVersion", 3},
  });
}

}  // namespace quendal
