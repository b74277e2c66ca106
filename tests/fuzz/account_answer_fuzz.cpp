// Answers of the account service and of the identity provider's token endpoint: every reader either
// gives a complete value or fails with its own error, never crashes; error texts stay bounded.

#include "data/services/auth/google_desktop_sign_in.h"
#include "fuzz_support.h"
#include "platform/firebase/account_service.h"
#include "platform/firebase/firebase_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same bound as maxBytes below, so the parser never refuses an input for its size.
    if (size > 64 * 1024) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = fuzz::text(data, size);

    const FirebaseError error = FirebaseError::fromResponse(400, bytes);
    fuzz::check(!error.code().isEmpty(), "an error without code");
    fuzz::check(error.message().size() <= 502, "an unbounded error message");
    // The results are ignored: these three calls only have to return for arbitrary text, since an
    // exception here would end the run.
    accountErrorCode(error.message());
    endsSession(error.message());
    idTokenClaims(text);

    Json answer;
    try {
        answer = json::parseLimited(bytes.toStdString(), {.maxBytes = 64 * 1024, .maxDepth = 32});
    } catch (const json::ParseError&) {
        // Continues with a null value instead of returning, so the readers below also meet an
        // answer that is no object.
        answer = Json();
    }
    try {
        const SignInAnswer a = signInAnswerFrom(answer);
        // An answer that still needs confirmation may lack tokens; any other must carry all three
        // fields.
        if (!a.needConfirmation) fuzz::check(!a.uid.isEmpty() && !a.idToken.isEmpty() && !a.refreshToken.isEmpty(), "a sign-in without tokens");
    } catch (const FirebaseError&) {
    }
    try {
        const TokenAnswer t = tokenAnswerFrom(answer);
        fuzz::check(t.expiresInSeconds >= 0 && t.expiresInSeconds <= 86'400, "an expiry out of range");
    } catch (const FirebaseError&) {
    }
    try {
        const AccountUser u = lookupAnswerFrom(answer);
        fuzz::check(!u.uid.isEmpty(), "a user without uid");
        // Writing a user out and reading it back must lose nothing.
        fuzz::check(AccountUser::fromJson(u.toJson()) == u, "a user record that does not read back");
    } catch (const FirebaseError&) {
    }
    // Stands outside a try block, so it must cope with any JSON value, null included, without
    // throwing.
    AccountUser::fromJson(answer);

    // The same bytes are read as a success and as a refusal: tokens may come only from status 200,
    // and a failure at 200 must not carry an error text.
    for (int status : {200, 400}) {
        try {
            const GoogleTokens tokens = googleTokensFrom(status, bytes);
            fuzz::check(status == 200, "tokens from a refused answer");
        } catch (const AuthFailure& failure) {
            if (status == 200) fuzz::check(!failure.error(), "a 200 answer's body in a failure text");
        } catch (const TokenAnswerFormatError&) {
        }
    }
    return 0;
}
