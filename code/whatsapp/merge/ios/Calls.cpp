// The call history. An aggregate event owns call events and participants, and comes along when one
// of its calls does.

#include <string>
#include <string_view>
#include <tuple>

#include "common/StringUtil.h"
#include "sqlite/SqliteUtil.h"
#include "whatsapp/ios/CallStoreSchema.h"
#include "whatsapp/merge/ios/MergeDataManger.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

constexpr char kAggregates[] =
    "SELECT Z_PK, ZINCOMING, ZMISSED, ZMISSEDREASON, ZVIDEO, ZFIRSTDATE, ZLINKTOKEN "
    "FROM ZWAAGGREGATECALLEVENT";
constexpr char kCallTable[] = "ZWACDCALLEVENT";
constexpr char kParticipants[] =
    "SELECT ZOUTCOME, Z1PARTICIPANTS, Z_FOK_1PARTICIPANTS, ZJIDSTRING "
    "FROM ZWACDCALLEVENTPARTICIPANT";

// The store of an older version of the app lacks the newest columns: such a call has no id, is not
// lightweight and has no reminder.
std::string CallsQuery(SQLite3Wrapper& store) {
  const auto newer = [&](std::string_view column, std::string_view stand_in) {
    return ColumnOrStandIn(store, kCallTable, column, stand_in);
  };
  return Concat(
      "SELECT ZBYTESRECEIVED, ZBYTESSENT, ", newer("ZISLIGHTWEIGHT", "0"),
      ", ZOUTCOME, Z1CALLEVENTS, Z_FOK_1CALLEVENTS, ZDATE, ZDURATION, ",
      newer("ZCALLIDSTRING", "NULL"), ", ZGROUPCALLCREATORUSERJIDSTRING, ZGROUPJIDSTRING, ",
      newer("ZSCHEDULEDID", "NULL"), ", ", newer("ZREMINDERID", "NULL"), " FROM ", kCallTable);
}

}  // namespace

int MergeDataManger::CallParties::Read(SQLite3Wrapper& store) {
  RETURN_IF_ERROR(store.ForEachRow(
      "SELECT Z_PK, ZINCOMING, ZVIDEO FROM ZWAAGGREGATECALLEVENT", [&](const ResultRow& row) {
        kinds[row["Z_PK"].Int()] = {row["ZINCOMING"].Int(), row["ZVIDEO"].Int()};
      }));
  return store.ForEachRow(
      "SELECT Z1PARTICIPANTS, ZJIDSTRING FROM ZWACDCALLEVENTPARTICIPANT ORDER BY ZJIDSTRING",
      [&](const ResultRow& row) {
        std::string& party = parties[row["Z1PARTICIPANTS"].Int()];
        if (!party.empty()) party += ' ';
        party += row["ZJIDSTRING"].TextView();
      });
}

MergeDataManger::CallMoment MergeDataManger::CallParties::MomentOf(const ResultRow& call) const {
  const int64_t aggregate = call["Z1CALLEVENTS"].Int();
  const auto kind = kinds.find(aggregate);
  const auto [incoming, video] = kind != kinds.end() ? kind->second : std::pair<int64_t, int64_t>();
  std::string party = call["ZGROUPJIDSTRING"].Text();
  if (const auto found = parties.find(aggregate); party.empty() && found != parties.end()) {
    party = found->second;
  }
  return CallMoment(SecondOf(call["ZDATE"].AsReal()), incoming, video, std::move(party));
}

namespace {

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

// A store of an older version of the app keeps calls without an id, and a conversion of one writes
// them so: where either side lacks the id, a call is known by its second, direction, party and
// medium.
bool MergeDataManger::IsHeld(const ResultRow& call) const {
  const std::string id = call["ZCALLIDSTRING"].Text();
  const CallMoment moment = phone_parties_.MomentOf(call);
  if (id.empty()) return held_moments_.contains(moment);
  return held_calls_.contains({id, std::get<0>(moment)}) || held_unnamed_moments_.contains(moment);
}

int MergeDataManger::MergeAggregateCallEvent() {
  StorePair& store = data_.call_store_;
  CallParties held_parties;
  RETURN_IF_ERROR(held_parties.Read(store.transfer));
  RETURN_IF_ERROR(phone_parties_.Read(store.backup));
  RETURN_IF_ERROR(store.transfer.ForEachRow(CallsQuery(store.transfer), [&](const ResultRow& call) {
    const std::string id = call["ZCALLIDSTRING"].Text();
    CallMoment moment = held_parties.MomentOf(call);
    held_calls_.insert({id, std::get<0>(moment)});
    if (id.empty()) held_unnamed_moments_.insert(moment);
    held_moments_.insert(std::move(moment));
  }));

  std::set<AggregateIdentity> held_aggregates;
  RETURN_IF_ERROR(store.transfer.ForEachRow(kAggregates, [&](const ResultRow& aggregate) {
    held_aggregates.insert(IdentityOfAggregate(aggregate));
  }));

  std::unordered_map<int64_t, bool> has_new_call;  // By backup key, of the aggregates with calls.
  RETURN_IF_ERROR(store.backup.ForEachRow(CallsQuery(store.backup), [&](const ResultRow& call) {
    has_new_call[call["Z1CALLEVENTS"].Int()] |= !IsHeld(call);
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
  const std::string calls = CallsQuery(data_.call_store_.backup);
  return CopyOwnedRows(data_, kEntityCall, calls, "Z1CALLEVENTS", [&](const ResultRow& call) {
    if (IsHeld(call)) return false;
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
