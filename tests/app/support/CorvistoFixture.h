#ifndef VMX_TESTS_APP_CORVISTOFIXTURE_H
#define VMX_TESTS_APP_CORVISTOFIXTURE_H

#include "AppTestEnvironment.h"

#include <gtest/gtest.h>

//! Each test's controllers start from a command line without switches
//! unless the test sets its own.
class CorvistoTest : public ::testing::Test
{
protected:
  void SetUp() override { AppTest::SetArguments({"corvisto"}); }
};

#endif
