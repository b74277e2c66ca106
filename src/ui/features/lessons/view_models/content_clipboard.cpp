/*
 * Keeps one clip, shared through the provider; holding a new one replaces the old and always
 * signals, clearing an empty clipboard stays silent.
 */
#include "ui/features/lessons/view_models/content_clipboard.h"

void ContentClipboard::hold(ContentClip clip) {
    clip_ = std::move(clip);
    emit changed();
}

void ContentClipboard::clear() {
    if (!clip_) return;
    clip_.reset();
    emit changed();
}

const state::Provider<std::shared_ptr<ContentClipboard>> contentClipboardProvider{
    QStringLiteral("contentClipboardProvider"), [](state::Ref&) { return std::make_shared<ContentClipboard>(); }};
