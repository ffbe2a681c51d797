#include <gtest/gtest.h>

#include <QApplication>

#include "common/test_env.h"

int main(int argc, char** argv) {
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
