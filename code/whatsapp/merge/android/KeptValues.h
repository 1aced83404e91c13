// Values kept for a write that comes later, with their texts and bytes.

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/Value.h"

namespace quendal::WhatsappStandardAndroid {

// Keeps a copy of each text and blob in one buffer, so that adding a value allocates nothing once
// the buffers have grown: a run of writes keeps thousands of values at a time.
class KeptValues {
 public:
  void reserve(size_t values) { values_.reserve(values); }

  void Add(const Value& value) { Add(std::span(&value, 1)); }
  // A run of values in one append.
  void Add(std::span<const Value> values) {
    for (size_t at = values_.size(); const Value& value : values) {
      if (value.IsText() || value.IsBlob()) {
        views_.push_back({at, bytes_.size(), value.content().size()});
        bytes_.append(value.content());
      }
      ++at;
    }
    values_.insert(values_.end(), values.begin(), values.end());
  }

  size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }

  // Every value kept, in the order added. Their texts and blobs view the kept bytes until the next
  // Add or Clear.
  std::span<const Value> View() {
    for (const BytesView& view : views_) {
      Value& value = values_[view.value];
      const std::string_view bytes = std::string_view(bytes_).substr(view.offset, view.size);
      value = value.IsText() ? Value(bytes) : Value(AsBytes(bytes));
    }
    return values_;
  }

  void Clear() {
    values_.clear();
    bytes_.clear();
    views_.clear();
  }

 private:
  // A text or blob of `values_`, by its bytes in `bytes_`: the buffer moves as it grows, so a
  // value's own view goes stale until View.
  struct BytesView {
    size_t value;
    size_t offset;
    size_t size;
  };

  std::vector<Value> values_;
  std::string bytes_;
  std::vector<BytesView> views_;
};

}  // namespace quendal::WhatsappStandardAndroid
