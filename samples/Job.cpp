#include "samples/Job.h"

#include <utility>

namespace quendal::samples {
namespace {

const char* Pointer(const Job::Text& text) { return text ? text->c_str() : nullptr; }

}  // namespace

std::string ResourceFolder() { return QUENDAL_RESOURCES; }

JobCall::JobCall(Job job, QnProgressCallback progress_callback)
    : job_(std::move(job)),
      record_{
          .type = job_.type,
          .resource_folder = Pointer(job_.resource_folder),
          .backup_folder = Pointer(job_.backup_folder),
          .in_folder = Pointer(job_.in_folder),
          .out_folder = Pointer(job_.out_folder),
          .temp_folder = Pointer(job_.temp_folder),
          .adb_folder = Pointer(job_.adb_folder),
          .serial = Pointer(job_.serial),
          .input_data = Pointer(job_.input_data),
          .account = Pointer(job_.account),
          .progress_callback = progress_callback,
          .icloud_callback = job_.icloud_callback,
          .input_data_len = job_.input_data ? static_cast<int32_t>(job_.input_data->size()) : 0,
      } {}

std::optional<std::string_view> JobCall::result() const {
  if (record_.result_data == nullptr) return std::nullopt;
  return std::string_view(record_.result_data, record_.result_len);
}

}  // namespace quendal::samples
