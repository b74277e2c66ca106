#pragma once

#include "platform/state/provider.h"
#include "ui/features/lessons/view_models/library_rules.h"

#include <QObject>

#include <memory>
#include <optional>

// The library's own clipboard: one copied or cut node at a time, for the whole run.
class ContentClipboard : public QObject {
    Q_OBJECT
public:
    const std::optional<ContentClip>& clip() const { return clip_; }
    void hold(ContentClip clip);
    void clear();

signals:
    void changed();

private:
    std::optional<ContentClip> clip_;
};

extern const state::Provider<std::shared_ptr<ContentClipboard>> contentClipboardProvider;
