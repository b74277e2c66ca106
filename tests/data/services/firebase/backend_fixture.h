#pragma once

// Tests against the local emulators: each test signs up an account of its own (tests run in
// parallel), confirmed unless it asks otherwise. Skipped only when the emulator script said the
// package is missing here; without the emulator variables they fail with a clear message.

#include "data/services/firebase/remote_store.h"
#include "emulator_account.h"

#include <gtest/gtest.h>

#include <memory>

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = backendTestsSkipped()) GTEST_SKIP() << why->toStdString();
        try {
            endpoints = emulatorEndpoints();
            account = EmulatorAccount::create(endpoints);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        store = makeStore(account);
    }

    std::shared_ptr<FirestoreClient> makeClient(std::shared_ptr<IdTokenSource> tokens) const {
        return std::make_shared<FirestoreClient>(endpoints, std::make_shared<FirebaseHttp>(std::move(tokens)));
    }
    std::shared_ptr<FirestoreRemoteStore> makeStore(std::shared_ptr<IdTokenSource> tokens) const {
        return std::make_shared<FirestoreRemoteStore>(makeClient(std::move(tokens)));
    }

    FirebaseEndpoints endpoints;
    std::shared_ptr<EmulatorAccount> account;
    std::shared_ptr<FirestoreRemoteStore> store;
};
