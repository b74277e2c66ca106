// An answer of the document store or the account service, as it arrives over the network: read as a
// query answer, a document's fields, a batch read and an error. Any bytes must end in values or a
// FirebaseError / FirestoreFormatError, never in a crash.
#include "platform/firebase/firebase_error.h"
#include "platform/firebase/firebase_http.h"
#include "platform/firebase/firestore_client.h"

#include <cstddef>
#include <cstdint>

namespace {

const FirestoreClient& client() {
    static const FirestoreClient c = [] {
        FirebaseEndpoints e;
        e.projectId = QStringLiteral("demo-mirvo");
        e.store = QUrl(QStringLiteral("http://127.0.0.1:8080"));
        return FirestoreClient(e, nullptr);
    }();
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    FirebaseError::fromResponse(403, bytes);
    Json answer;
    try {
        answer = parseServiceAnswer(bytes);
    } catch (const FirebaseError&) {
        return 0;
    }
    try {
        const FirestoreQueryResult result = queryResultFrom(client(), answer);
        for (const auto& doc : result.documents) (void)doc.fields.values.dump();
    } catch (const FirestoreFormatError&) {
    }
    try {
        if (answer.is_object() && answer.contains("fields")) (void)fromFirestoreFields(answer["fields"]);
        if (answer.is_object()) (void)client().documentFrom(answer);
    } catch (const FirestoreFormatError&) {
    }
    if (answer.is_string()) (void)parseServerTime(QString::fromStdString(answer.get<std::string>()));
    return 0;
}
