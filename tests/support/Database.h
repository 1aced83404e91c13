// Setting up and looking into database files. A failure throws, which fails the test.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendal::test {

using Lines = std::vector<std::string>;

// Runs statements on a database, which is created if need be.
void RunSql(const std::string& database, const std::string& sql);

// The rows of a query, one line each: cells joined by "|", NULL as "NULL", a blob as "x'00ab'".
Lines Select(const std::string& database, const std::string& sql);

// Every row of every table, as "table|cells", tables by name and each table's lines sorted: what
// two runs that should give the same database can be compared by.
Lines EveryRow(const std::string& database);

// Each text cell of each table that is not well-formed UTF-8, as "table.column|text": what a
// strict reader, or the iOS app, fails on.
Lines InvalidTexts(const std::string& database);

// SQL that makes a database refuse each `write` of a table (as "INSERT ON jid"), as a full disk or
// a damaged page would fail it.
std::string RefusingTrigger(const std::string& write);

// The one number that a query gives.
int64_t SelectInt(const std::string& database, const std::string& sql);

// The schema, then every row of every table, each after its table's name. Two databases with equal
// contents hold the same.
Lines Contents(const std::string& database);

}  // namespace quendal::test
