// The runtime's dialogs as Qt dialogs, shown without a nested event loop: the
// message box, the file-open dialog and the pop-up menu each answer their
// PendingDialog when the user is done with them.
#pragma once
#include <QWidget>

#include "runtime/detail/pending_dialog.h"

namespace rt::qt {

class QtPresenter;

// Shows the dialog over `parent` (null: on its own); the widget shown, which
// deletes itself once answered.
QWidget* showDialog(QtPresenter& presenter, PendingDialog& dialog, QWidget* parent);

// "description|pattern|description|pattern" as Qt's name filters:
// "description (pattern)", several patterns apart by spaces.
QStringList nameFilters(const std::string& filter);

}  // namespace rt::qt
