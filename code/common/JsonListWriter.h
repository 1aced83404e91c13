#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/JsonUtil.h"

namespace quendal {

// Writes a list of flat records straight to text, the very text that JsonToString gives. Result
// lists reach hundreds of thousands of entries, and a Json::Value of them takes several times the
// memory of their text.
//
//   JsonListWriter list(JsonStyle::kTabs, "media_restore");
//   list.Add({{"destination_path", destination}, {"local_path", local}});
//   KeepTextToMemory(std::move(list).Finish(), result, result_len);
class JsonListWriter {
 public:
  struct Member {
    std::string_view name;
    std::variant<std::string_view, int64_t> value;
  };

  // The list is the whole document or, given a `name`, the only member of an object.
  explicit JsonListWriter(JsonStyle style, std::string_view name = {});

  // The list is the last member of an object, after those of `head`.
  JsonListWriter(JsonStyle style, std::initializer_list<Member> head, std::string_view name);

  // Adds a record of one or more members, given in byte order of their names.
  void Add(std::initializer_list<Member> record);

  bool empty() const { return empty_; }

  // Takes the text written so far, so that a long list can go to a file piece by piece. Finish then
  // gives only the rest.
  std::string Drain() { return std::exchange(text_, {}); }

  // The document. A list without records is written as null.
  std::string Finish() &&;

 private:
  void StartLine(int depth);
  void WriteMember(const Member& member, int depth);
  void WriteName(std::string_view name);
  void Write(std::string_view text);
  void Write(int64_t number);

  std::string_view indentation_;
  int list_depth_;
  bool empty_ = true;
  std::string text_;
};

}  // namespace quendal
