// ErrorRecord below the binding: status names, suffixes, and the release of a
// captured exception exactly once, whoever ends up owning the record.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "pavona_layout/error.h"

namespace pavona {
namespace {

TEST(CallStatus, HostStatusesMapToTheirNamesAndEverythingElseIsUnknown) {
  // The cases include both ends of the named range, 0 and 22, then 23, which is Unknown itself,
  // and values outside the table on either side. A negative status must not be used as an index.
  const std::vector<std::pair<int, std::string_view>> cases{
      {0, "Ok"},
      {1, "InvalidArg"},
      {6, "NumberExpected"},
      {9, "GenericFailure"},
      {10, "PendingException"},
      {20, "DetachableArraybufferExpected"},
      {22, "NoExternalBuffersAllowed"},
      {23, "Unknown"},
      {1000, "Unknown"},
      {-1, "Unknown"},
  };
  for (const auto& [host, name] : cases) EXPECT_EQ(name_of(call_status_from_host(host)), name) << host;
  EXPECT_EQ(kCallStatusNames.size(), 24u);
}

TEST(ErrorRecord, SuffixesAppendInOrderAndKeepTheStatus) {
  // Suffixes are added from the inside out, as an error travels up from the field to the record
  // that contains it.
  ErrorRecord record =
      ErrorRecord(CallStatus::NumberExpected, "bad").with_suffix(" on Edges.top").with_suffix(" on LayoutStyle.margin");
  EXPECT_EQ(record.reason(), "bad on Edges.top on LayoutStyle.margin");
  EXPECT_EQ(record.status(), CallStatus::NumberExpected);
  EXPECT_EQ(generic_failure("x").status(), CallStatus::GenericFailure);
}

// Shared by the tests below, so each one clears it before its first record. The captured
// references are addresses of local ints, used only as distinct identities; the ints are never
// read.
std::vector<void*> released;
void record_release(void*, void* reference) { released.push_back(reference); }

TEST(ErrorRecord, ReleasesItsCapturedExceptionOnceThenItsCause) {
  released.clear();
  int outer = 0;
  int inner = 0;
  {
    // The cause is owned by the outer record, so both captures follow the outer one through every
    // move below.
    auto cause = std::make_unique<ErrorRecord>(CapturedException{nullptr, &inner, record_release}, "inner", nullptr);
    ErrorRecord record(CapturedException{nullptr, &outer, record_release}, "outer", std::move(cause));
    EXPECT_EQ(record.status(), CallStatus::GenericFailure);
    ErrorRecord moved = std::move(record);
    CallResult<int> result = fail(std::move(moved));
    EXPECT_TRUE(released.empty()) << "moving a record releases nothing";
    ErrorRecord taken = result.take_error().with_suffix(" on LayoutStyle.display");
    EXPECT_TRUE(taken.holds_exception());
    EXPECT_EQ(taken.reason(), "outer on LayoutStyle.display");
  }
  // By now the moved-from records, the result and the final owner are all destroyed. The exact
  // list shows that only one of them released each reference, and the outer one first.
  EXPECT_EQ(released, (std::vector<void*>{&outer, &inner}));
}

TEST(ErrorRecord, ATakenExceptionIsNoLongerReleasedByTheRecord) {
  released.clear();
  int value = 0;
  CapturedException taken;
  {
    ErrorRecord record(CapturedException{nullptr, &value, record_release}, "", nullptr);
    // Taking the exception hands over the duty to release it: the record's destructor at the end
    // of this block must leave the reference alone.
    taken = record.take_exception();
    EXPECT_FALSE(record.holds_exception());
  }
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(taken.reference, &value);
}

TEST(ErrorRecord, AssigningOverARecordReleasesWhatItHeld) {
  released.clear();
  int first = 0;
  ErrorRecord record(CapturedException{nullptr, &first, record_release}, "", nullptr);
  record = ErrorRecord(CallStatus::InvalidArg, "plain");
  // The record is still alive here, so the release comes from the assignment, not from the
  // destructor.
  EXPECT_EQ(released, (std::vector<void*>{&first}));
  EXPECT_EQ(record.reason(), "plain");
  EXPECT_FALSE(record.holds_exception());
}

}  // namespace
}  // namespace pavona
