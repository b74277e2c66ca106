/*
 * Checks how a user picks the text shown for them, how copyWith tells a field left out from one
 * given as null, and how an authentication failure turns into text. The cases share no state; they
 * build their values in place and compare the results.
 */
#include "domain/models/app_user.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AppUser, LabelFallsBackFromNameToEmailToUid) {
    const AppUser base{u"uid-1"_s, std::nullopt, std::nullopt, false};
    EXPECT_EQ(base.label(), u"uid-1"_s);
    EXPECT_EQ(base.copyWith({.email = u"a@b.de"_s}).label(), u"a@b.de"_s);
    EXPECT_EQ(base.copyWith({.email = u"a@b.de"_s, .displayName = u"Frau Berg"_s}).label(), u"Frau Berg"_s);
    // An empty display name does not count, an empty e-mail address does.
    EXPECT_EQ(base.copyWith({.email = u""_s, .displayName = u""_s}).label(), u""_s);
    EXPECT_EQ(base.copyWith({.displayName = u""_s}).label(), u"uid-1"_s);
}

TEST(AppUser, CopyWithClearsNullableFields) {
    const AppUser user{u"u"_s, u"a@b.de"_s, u"Anna"_s, true};
    // Giving nullopt by name clears the display name, while email and emailVerified are left out
    // of the braces and must survive.
    const AppUser cleared = user.copyWith({.displayName = std::nullopt});
    EXPECT_EQ(cleared.displayName, std::nullopt);
    EXPECT_EQ(cleared.email, u"a@b.de"_s);
    EXPECT_TRUE(cleared.emailVerified);
}

TEST(AuthFailure, TextNamesReasonAndMessage) {
    EXPECT_EQ(AuthFailure(AuthFailureReason::network).toString(), u"AuthFailure(AuthFailureReason.network)"_s);
    EXPECT_EQ(AuthFailure(AuthFailureReason::accountExistsWithOtherMethod, u"schon vergeben"_s).toString(),
              u"AuthFailure(AuthFailureReason.accountExistsWithOtherMethod: schon vergeben)"_s);
    // An empty message still prints the colon and blank, unlike the first case, where no message
    // was given.
    EXPECT_EQ(AuthFailure(AuthFailureReason::unknown, u""_s).toString(), u"AuthFailure(AuthFailureReason.unknown: )"_s);
    try {
        // Catching by the standard base class proves that what() carries the same text as
        // toString(), so generic handlers log the reason too.
        throw AuthFailure(AuthFailureReason::wrongCredentials, u"Passwort falsch"_s);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "AuthFailure(AuthFailureReason.wrongCredentials: Passwort falsch)");
    }
}
