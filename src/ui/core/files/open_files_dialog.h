#pragma once

// The system's dialog that picks several files without a type filter. Tests replace the provider to
// hand in paths.

#include "platform/state/provider.h"

#include <QStringList>

#include <functional>

class QWindow;

// The chosen paths in the dialog's order; empty when cancelled.
using OpenFilesDialog = std::function<QStringList(QWindow* parent)>;

extern const state::Provider<OpenFilesDialog> openFilesDialogProvider;
