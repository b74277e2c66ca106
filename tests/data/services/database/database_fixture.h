#pragma once

#include "await.h"
#include "data/services/database/app_database.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

// An AppDatabase on a fresh temporary file; job() runs on the worker and waits for the result.
class DatabaseFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(dir.file(QStringLiteral("test.sqlite")));

    template <class F>
    auto job(F&& f) {
        return await(db->run(std::forward<F>(f)));
    }
};
