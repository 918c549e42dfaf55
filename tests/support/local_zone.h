#pragma once
// Lets a test switch the process to a time zone; the previous setting comes back afterwards.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>
#include <gtest/gtest.h>

namespace Ostwerk::Test {

class LocalZone : public ::testing::Test {
protected:
    void Use(const char* zone) {
        qputenv("TZ", zone);
        tzset();
    }
    void SetUp() override {
        FHadTz = qEnvironmentVariableIsSet("TZ");
        FOldTz = qgetenv("TZ");
    }
    void TearDown() override {
        if (FHadTz)
            qputenv("TZ", FOldTz);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool FHadTz = false;
    QByteArray FOldTz;
};

} // namespace Ostwerk::Test
