// The check of a failure record that the tests of the tree and its registry share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pavona_layout/error.h"

namespace pavona {

// A record of the system's own: the status and reason given, no cause, no
// JavaScript exception.
inline void expect_record(const ErrorRecord& record, CallStatus status, const std::string& reason) {
  EXPECT_EQ(record.status(), status);
  EXPECT_EQ(record.reason(), reason);
  EXPECT_EQ(record.cause(), nullptr);
  EXPECT_FALSE(record.holds_exception());
}

}  // namespace pavona
