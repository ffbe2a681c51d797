#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "common/test_env.h"

int main(int argc, char** argv) {
    // Run by hand, a test program sees what CTest gives it: no window on the
    // screen and OpenAL's silent device.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    velloran::testing::setup_private_dirs();
    ::testing::InitGoogleTest(&argc, argv);
    int rc;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    velloran::testing::remove_private_dirs();
    return rc;
}
