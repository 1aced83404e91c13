// The call history. An aggregate event owns call events and participants, and comes along when one
// of its calls does.

#include <tuple>

#include "whatsapp/ios/CallStoreSchema.h"
#include "whatsapp/merge/ios/MergeDataManger.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

constexpr char kAggregates[] =
    "SELECT Z_PK, ZINCOMING, ZMISSED, ZMISSEDREASON, ZVIDEO, ZFIRSTDATE, ZLINKTOKEN "
    "FROM ZWAAGGREGATECALLEVENT";
constexpr char kCalls[] =
    "SELECT ZBYTESRECEIVED, ZBYTESSENT, ZISLIGHTWEIGHT, ZOUTCOME, Z1CALLEVENTS, Z_FOK_1CALLEVENTS, "
    "ZDATE, ZDURATION, ZCALLIDSTRING, ZGROUPCALLCREATORUSERJIDSTRING, ZGROUPJIDSTRING, "
    "ZSCHEDULEDID, ZREMINDERID FROM ZWACDCALLEVENT";
constexpr char kParticipants[] =
    "SELECT ZOUTCOME, Z1PARTICIPANTS, Z_FOK_1PARTICIPANTS, ZJIDSTRING "
    "FROM ZWACDCALLEVENTPARTICIPANT";

std::pair<std::string, int64_t> IdentityOfCall(const ResultRow& call) {
  return {call["ZCALLIDSTRING"].Text(), SecondOf(call["ZDATE"].AsReal())};
}

// All that an aggregate without calls can be known by.
using AggregateIdentity = std::tuple<int64_t, int64_t, int64_t>;
AggregateIdentity IdentityOfAggregate(const ResultRow& aggregate) {
  return {SecondOf(aggregate["ZFIRSTDATE"].AsReal()), aggregate["ZINCOMING"].Int(),
          aggregate["ZVIDEO"].Int()};
}

// Copies the rows of a query that `is_wanted` under new keys, and lets `link` amend each copy.
int CopyRows(StorePair& store, const Entity& entity, LocatedText query, auto&& is_wanted,
             auto&& link) {
  TableWriter table(store.transfer, {entity.table, query.where});
  return store.backup.ForEachRow(query, [&](const ResultRow& source) {
    if (!is_wanted(source)) return kOk;
    return table.Insert([&](Row& row) {
      row.SetAll(source);
      SetObjectColumns(row, entity, store.NextKey(entity));
      link(source, row);
    });
  });
}

// The same for rows that name their aggregate in `owner`, and stay behind when that has.
// `is_wanted` sees those too.
int CopyOwnedRows(IosData& data, const Entity& entity, LocatedText query, Column owner,
                  auto&& is_wanted) {
  const auto owner_of = [&](const ResultRow& source) {
    return KeyIn(data.aggregate_call_keys_, source[owner].Int());
  };
  return CopyRows(
      data.call_store_, entity, query,
      [&](const ResultRow& source) { return is_wanted(source) && owner_of(source) != kNoKey; },
      [&](const ResultRow& source, Row& row) { row.Set(owner, owner_of(source)); });
}

}  // namespace

int MergeDataManger::MergeAggregateCallEvent() {
  StorePair& store = data_.call_store_;
  RETURN_IF_ERROR(store.transfer.ForEachRow(
      kCalls, [&](const ResultRow& call) { held_calls_.insert(IdentityOfCall(call)); }));

  std::set<AggregateIdentity> held_aggregates;
  RETURN_IF_ERROR(store.transfer.ForEachRow(kAggregates, [&](const ResultRow& aggregate) {
    held_aggregates.insert(IdentityOfAggregate(aggregate));
  }));

  std::unordered_map<int64_t, bool> has_new_call;  // By backup key, of the aggregates with calls.
  RETURN_IF_ERROR(store.backup.ForEachRow(kCalls, [&](const ResultRow& call) {
    has_new_call[call["Z1CALLEVENTS"].Int()] |= !held_calls_.contains(IdentityOfCall(call));
  }));

  const auto is_wanted = [&](const ResultRow& aggregate) {
    const auto found = has_new_call.find(aggregate["Z_PK"].Int());
    if (found != has_new_call.end()) return found->second;
    return !held_aggregates.contains(IdentityOfAggregate(aggregate));
  };
  const auto note_key = [&](const ResultRow& aggregate, const Row& copy) {
    data_.aggregate_call_keys_[aggregate["Z_PK"].Int()] = copy["Z_PK"].Int();
  };
  return CopyRows(store, kEntityAggregateCall, kAggregates, is_wanted, note_key);
}

int MergeDataManger::MergeCDCallEvent() {
  return CopyOwnedRows(data_, kEntityCall, kCalls, "Z1CALLEVENTS", [&](const ResultRow& call) {
    if (held_calls_.contains(IdentityOfCall(call))) return false;
    if (!data_.aggregate_call_keys_.contains(call["Z1CALLEVENTS"].Int())) {
      data_.left_out_.Add("calls of no aggregate event");
    }
    return true;
  });
}

int MergeDataManger::MergeCDCallEventParticipant() {
  return CopyOwnedRows(data_, kEntityCallParticipant, kParticipants, "Z1PARTICIPANTS",
                       [](const ResultRow&) { return true; });
}

}  // namespace quendal
