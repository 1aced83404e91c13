#include "tests/support/Transcript.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::test {
namespace {

using samples::whatsapp::History;
using samples::whatsapp::Kind;
using samples::whatsapp::Message;

constexpr size_t kDifferencesShown = 8;

// The type numbers are spelt out, not taken from the library, whose tables are under test.

constexpr std::string_view kIosQuery = R"(
    SELECT c.ZCONTACTJID AS chat, m.ZSTANZAID AS key_id, m.ZMESSAGEDATE + 978307200 AS time,
        m.ZISFROMME AS from_me, g.ZMEMBERJID AS sender, m.ZMESSAGETYPE IN (6, 10) AS is_system,
        CASE WHEN m.ZMESSAGETYPE IN (0, 7) THEN m.ZTEXT
             WHEN m.ZMESSAGETYPE IN (1, 2, 11) THEN ifnull(m.ZTEXT, i.ZTITLE)
             WHEN m.ZMESSAGETYPE = 4 THEN i.ZVCARDSTRING END AS text
    FROM ZWAMESSAGE m
    LEFT JOIN ZWACHATSESSION c ON c.Z_PK = m.ZCHATSESSION
    LEFT JOIN ZWAGROUPMEMBER g ON g.Z_PK = m.ZGROUPMEMBER
    LEFT JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM
    ORDER BY chat, m.ZSORT, m.Z_PK)";

constexpr std::string_view kAndroidQuery = R"(
    SELECT cj.raw_string AS chat, m.key_id AS key_id, m.timestamp / 1000 AS time,
        m.from_me AS from_me, sj.raw_string AS sender, m.message_type = 7 AS is_system,
        CASE WHEN m.message_type = 0 THEN m.text_data
             WHEN m.message_type IN (1, 3, 13) THEN ifnull(nullif(m.text_data, ''), i.media_caption)
             WHEN m.message_type IN (4, 14) THEN v.cards END AS text
    FROM message m
    LEFT JOIN chat c ON c._id = m.chat_row_id
    LEFT JOIN jid cj ON cj._id = c.jid_row_id
    LEFT JOIN jid sj ON sj._id = m.sender_jid_row_id
    LEFT JOIN message_media i ON i.message_row_id = m._id
    LEFT JOIN (SELECT message_row_id, group_concat(vcard, '') AS cards
               FROM message_vcard GROUP BY 1) v ON v.message_row_id = m._id
    WHERE m.key_id != '-1'
    ORDER BY chat, m.sort_id, m._id)";

constexpr std::string_view kOlderAndroidQuery = R"(
    SELECT key_remote_jid AS chat, key_id, timestamp / 1000 AS time, key_from_me AS from_me,
        remote_resource AS sender, media_wa_type = '0' AND media_size > 0 AS is_system,
        CASE WHEN media_wa_type IN ('0', '4') THEN data
             WHEN media_wa_type IN ('1', '3', '13') THEN ifnull(nullif(media_caption, ''), data)
        END AS text
    FROM messages
    WHERE key_id != '-1'
    ORDER BY chat, _id)";

TranscriptLine Normalized(TranscriptLine line, bool is_system) {
  if (is_system) return {line.chat, line.key_id, line.time};
  if (line.from_me || !line.chat.ends_with("@g.us")) line.sender.clear();
  return line;
}

Transcript ReadTranscript(const std::string& database, std::string_view query) {
  Transcript lines;
  const auto add = [&](const ResultRow& row) {
    lines.push_back(
        Normalized({row["chat"].Text(), row["key_id"].Text(), row["time"].AsInt(),
                    row["from_me"].Int() != 0, row["sender"].Text(), row["text"].Text()},
                   row["is_system"].Int() != 0));
  };
  SQLite3Wrapper db;
  if (db.OpenSource(database) != kOk || db.ForEachRow(query, add) != kOk) {
    ADD_FAILURE() << "Cannot read " << database << ": " << db.ErrorMessage();
  }
  return lines;
}

auto Identity(const TranscriptLine& line) { return std::tuple(line.chat, line.key_id); }

// Empty when both have the same lines, in whatever order.
std::vector<std::string> Differences(const Transcript& actual, const Transcript& expected) {
  std::multimap<std::tuple<std::string, std::string>, TranscriptLine> awaited;
  for (const TranscriptLine& line : expected) awaited.emplace(Identity(line), line);

  using testing::PrintToString;
  std::vector<std::string> differences;
  for (const TranscriptLine& line : actual) {
    const auto match = awaited.find(Identity(line));
    if (match == awaited.end()) {
      differences.push_back("unexpected: " + PrintToString(line));
      continue;
    }
    if (match->second != line) {
      differences.push_back("changed:    " + PrintToString(line) +
                            "\n  expected:   " + PrintToString(match->second));
    }
    awaited.erase(match);
  }
  for (const auto& [identity, line] : awaited) {
    differences.push_back("missing:    " + PrintToString(line));
  }
  return differences;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const TranscriptLine& line) {
  return out << line.chat << ' ' << line.key_id << " at " << line.time
             << (line.from_me ? " sent" : " received") << (line.sender.empty() ? "" : " from ")
             << line.sender << " \"" << line.text << '"';
}

Transcript TranscriptOf(const History& history, std::initializer_list<Kind> left_out) {
  Transcript lines;
  for (size_t i = 0; i < history.messages.size(); ++i) {
    const Message message = history.messages[i];
    if (std::ranges::count(left_out, message.kind) > 0) continue;
    lines.push_back(Normalized({history.chats.at(message.chat).jid, message.key_id, message.time,
                                message.from_me, message.sender, message.text},
                               message.IsGroupEvent()));
  }
  std::ranges::stable_sort(lines, {}, &TranscriptLine::chat);
  return lines;
}

Transcript Merged(Transcript first, const Transcript& second) {
  std::multimap<std::tuple<std::string, std::string>, TranscriptLine> held;
  for (const TranscriptLine& line : first) held.emplace(Identity(line), line);
  for (const TranscriptLine& line : second) {
    const auto [begin, end] = held.equal_range(Identity(line));
    const auto twin =
        std::find_if(begin, end, [&](const auto& entry) { return entry.second == line; });
    if (twin == end) {
      first.push_back(line);
    } else {
      held.erase(twin);
    }
  }
  std::ranges::stable_sort(first, {}, &TranscriptLine::chat);
  return first;
}

Transcript ReadIosTranscript(const std::string& database) {
  return ReadTranscript(database, kIosQuery);
}

Transcript ReadAndroidTranscript(const std::string& database) {
  return ReadTranscript(database, kAndroidQuery);
}

Transcript ReadOlderAndroidTranscript(const std::string& database) {
  return ReadTranscript(database, kOlderAndroidQuery);
}

testing::AssertionResult SameMessages(const Transcript& actual, const Transcript& expected) {
  if (actual == expected) return testing::AssertionSuccess();

  auto failure = testing::AssertionFailure()
                 << actual.size() << " messages, " << expected.size() << " expected";
  const std::vector<std::string> differences = Differences(actual, expected);
  if (differences.empty()) {
    const auto [found, wanted] = std::ranges::mismatch(actual, expected);
    return failure << "\n  out of order: " << *found << "\n  in place of:  " << *wanted;
  }
  failure << ", " << differences.size() << " differences";
  for (size_t i = 0; i < std::min(differences.size(), kDifferencesShown); ++i) {
    failure << "\n  " << differences[i];
  }
  return failure;
}

}  // namespace quendal::test
