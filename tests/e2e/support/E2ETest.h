// The fixture of end-to-end tests: fresh settings before, a picture of the screen after a failure.
#pragma once

#include <gtest/gtest.h>

#include "E2EDriver.h"

class CE2ETest : public ::testing::Test
{
protected:
    void SetUp() override { NUVE2E::DeleteAppSettings(); }
    void TearDown() override;

    // Starts the program and answers the start-up Open dialog with Cancel (the Escape key).
    // Returns the main window, or null.
    HWND StartAndCancelOpenDialog(NUVE2E::CScrivoraProcess& app, const std::string& strArguments = "");

    NUVE2E::CScrivoraProcess m_app;
};
