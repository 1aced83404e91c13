#include "sqlite/PreparedQuery.h"

#include <string_view>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

int PreparedQuery::QueryInt(SqlArguments arguments, int64_t& out) {
  int64_t value = 0;
  RETURN_IF_ERROR(FirstRow(arguments, [&](const ResultRow& row) { value = row.at(0).AsInt(); }));
  out = value;
  return kOk;
}

int PreparedQuery::Execute(SqlArguments arguments, int failure) {
  return Execute(std::span(arguments.begin(), arguments.size()), failure);
}

int PreparedQuery::Execute(std::span<const Value> arguments, int failure) {
  RETURN_IF_ERROR(Start(arguments, SQLITE_STATIC));
  const ResetOnExit reset{statement_};
  while (Step() == SQLITE_ROW) continue;
  return statement_.rc == SQLITE_DONE ? kOk : db_->FailExecute(failure, {statement_.sql, where_});
}

int PreparedQuery::Prepare() {
  if (!prepare_code_) {
    const int rc = statement_.Prepare(*db_);
    row_ = ResultRow(statement_.stmt);
    absent_ = IsTolerated(rc);
    prepare_code_ = rc == SQLITE_OK || absent_ ? kOk : db_->FailPrepare({statement_.sql, where_});
  }
  return *prepare_code_;
}

// SQLite tells a missing table or column from other faults by its message alone. A damaged or
// unreadable file gives other codes, and is never tolerated.
bool PreparedQuery::IsTolerated(int rc) const {
  if (rc != SQLITE_ERROR || tables_ == kRequired) return false;
  const std::string_view message = db_->ErrorMessage();
  return message.starts_with("no such table:") ||
         (tables_ == kOptionalColumns && message.starts_with("no such column:"));
}

int PreparedQuery::Start(std::span<const Value> arguments, sqlite3_destructor_type destructor) {
  RETURN_IF_ERROR(Prepare());
  // The values of a run that bound them as they were are gone by now: a run that binds fewer must
  // not find any of them in its place.
  if (is_bound_as_given_ && statement_.stmt != nullptr &&
      std::ssize(arguments) < sqlite3_bind_parameter_count(statement_.stmt)) {
    statement_.ClearBindings();
  }
  is_bound_as_given_ = destructor == SQLITE_STATIC;
  int position = 0;
  for (const Value& argument : arguments) {
    // A number or NULL that such a run left bound at its place stays bound, as a run of many often
    // repeats it.
    const int rc = is_bound_as_given_ ? statement_.BindUnlessBound(++position, argument)
                                      : statement_.Bind(++position, argument, destructor);
    if (rc == SQLITE_OK) continue;
    // Nor may a run cut short leave any of the values before it.
    statement_.ClearBindings();
    is_bound_as_given_ = false;
    return kErrorBind;
  }
  return kOk;
}

int PreparedQuery::Step() {
  return statement_.rc = absent_ ? SQLITE_DONE : sqlite3_step(statement_.stmt);
}

int PreparedQuery::FailQuery() const {
  return Fail(kErrorQuery, {"Sqlite error message:{%s} !!! Query failed, sql:{%s}", where_},
              db_->ErrorMessage(), statement_.sql);
}

}  // namespace quendal
