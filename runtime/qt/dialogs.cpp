// Message boxes, file-open dialogs and pop-up menus.
#include "runtime/qt/dialogs.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <memory>

#include "runtime/qt/presenter.h"

namespace rt::qt {
namespace {

// Ties one bit of a request's button mask to the Qt button that stands for it. The same code
// serves both ways: showMessage tests it against the mask to add the button, then hands it back as
// the answer when that button is clicked.
struct ButtonKind {
  int code;
  QMessageBox::StandardButton qt;
};
// In the order the platform shows them.
const ButtonKind kButtons[] = {
    {button::Ok, QMessageBox::Ok},       {button::Yes, QMessageBox::Yes},
    {button::No, QMessageBox::No},       {button::Abort, QMessageBox::Abort},
    {button::Retry, QMessageBox::Retry}, {button::Ignore, QMessageBox::Ignore},
    {button::Cancel, QMessageBox::Cancel},
};

QMessageBox::Icon iconOf(Icon icon) {
  switch (icon) {
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Hand: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

// Returns as soon as the box is open; the result comes later, when finished fires and passes a
// button code to the presenter. The handler keeps the address of the dialog, not a copy.
QWidget* showMessage(QtPresenter& presenter, PendingDialog& dialog, QWidget* parent) {
  const MessageBoxRequest& m = dialog.message;
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Without a caption the title stays empty: Qt would show the program's name.
  box->setWindowTitle(m.caption.empty() ? QStringLiteral(" ") : QString::fromStdString(m.caption));
  box->setText(QString::fromStdString(m.text));
  // Markup in a message, such as <b>, is shown as typed instead of being rendered.
  box->setTextFormat(Qt::PlainText);
  box->setIcon(iconOf(m.icon));

  std::map<QAbstractButton*, int> codes;
  QAbstractButton* defaultButton = nullptr;
  QAbstractButton* cancel = nullptr;
  // A request with none of the low seven bits set, 0 for instance, gets a lone OK button.
  const int buttons = (m.buttons & 127) ? m.buttons : button::Ok;
  for (const ButtonKind& b : kButtons) {
    if (!(buttons & b.code)) continue;
    QAbstractButton* added = box->addButton(b.qt);
    codes[added] = b.code;
    if (b.code == m.defaultButton) defaultButton = added;
    if (b.code == button::Cancel) cancel = added;
  }
  if (!defaultButton) defaultButton = codes.begin()->first;
  box->setDefaultButton(qobject_cast<QPushButton*>(defaultButton));
  // Esc or the close box: Cancel where there is one, else the default.
  QAbstractButton* escape = cancel ? cancel : defaultButton;
  box->setEscapeButton(escape);
  // Looked up now so the handler has an answer even when the box finishes with no button from
  // codes clicked.
  const int escapeCode = codes[escape];

  PendingDialog* d = &dialog;
  // codes is captured by value because the local map is gone by the time the user answers.
  QObject::connect(box, &QMessageBox::finished, presenter.context(), [&presenter, d, box, codes, escapeCode] {
    QAbstractButton* clicked = box->clickedButton();
    auto it = codes.find(clicked);
    presenter.answer(d, it != codes.end() ? it->second : escapeCode);
  });
  box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  box->open();
  return box;
}

// Answers 1 with the absolute path of the chosen file, or 0 with no path when the dialog is
// dismissed.
QWidget* showFile(QtPresenter& presenter, PendingDialog& dialog, QWidget* parent) {
  const FileDialogRequest& f = dialog.file;
  auto* fd = new QFileDialog(parent, QString::fromStdString(f.title));
  fd->setAttribute(Qt::WA_DeleteOnClose);
  // Set ahead of the mode, filters and selection, since Qt expects this option before other
  // properties change.
  fd->setOption(QFileDialog::DontUseNativeDialog);
  fd->setFileMode(QFileDialog::ExistingFile);
  fd->setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = nameFilters(f.filter);
  if (!filters.isEmpty()) fd->setNameFilters(filters);

  const QString proposed = QString::fromStdString(f.fileName).trimmed();
  const QFileInfo info(proposed);
  if (!proposed.isEmpty()) {
    if (info.isDir()) {
      fd->setDirectory(info.absoluteFilePath());
    } else {
      if (info.absoluteDir().exists()) fd->setDirectory(info.absolutePath());
      if (!info.fileName().contains('*') && !info.fileName().contains('?')) fd->selectFile(info.fileName());
    }
  }

  PendingDialog* d = &dialog;
  QObject::connect(fd, &QFileDialog::finished, presenter.context(), [&presenter, d, fd](int result) {
    const QStringList chosen = fd->selectedFiles();
    if (result == QDialog::Accepted && !chosen.isEmpty())
      presenter.answer(d, 1, QFileInfo(chosen.first()).absoluteFilePath().toStdString());
    else
      presenter.answer(d, 0);
  });
  fd->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  fd->open();
  return fd;
}

// Answers with the chosen item's number, or 0 when the menu closes without a choice. Two signals
// can end it, so they share a flag that lets only the first one answer.
QWidget* showPopup(QtPresenter& presenter, PendingDialog& dialog, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const PopupItem& item : dialog.popup) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(QString::fromStdString(item.text));
    a->setEnabled(item.enabled);
    a->setCheckable(item.checkable);
    a->setChecked(item.checked);
    a->setData(item.number);
  }
  PendingDialog* d = &dialog;
  // Shared ownership, because the handlers run after this function has returned and must see the
  // same flag.
  auto done = std::make_shared<bool>(false);
  QObject::connect(menu, &QMenu::triggered, presenter.context(), [&presenter, d, done](QAction* a) {
    if (*done) return;
    *done = true;
    presenter.answer(d, a->data().toInt());
  });
  // The menu hides before it tells which item was chosen: wait for that.
  QObject::connect(menu, &QMenu::aboutToHide, presenter.context(), [&presenter, d, done] {
    // The zero delay lets a triggered signal from the same click run first and set the flag; only
    // a menu that was really dismissed then answers 0.
    QTimer::singleShot(0, presenter.context(), [&presenter, d, done] {
      if (*done) return;
      *done = true;
      presenter.answer(d, 0);
    });
  });
  menu->popup(QCursor::pos());
  return menu;
}

}  // namespace

// Takes description and pattern pairs split by bars: "Text|*.txt;*.log|All (*)|*" gives "Text
// (*.txt *.log)" and "All (*)". A last part without a partner is dropped.
QStringList nameFilters(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (description.isEmpty() && patterns.isEmpty()) continue;
    // Qt separates the patterns inside the parentheses with spaces, not semicolons.
    patterns.replace(';', ' ');
    patterns = patterns.simplified();
    // A description that already ends with its patterns is kept, so they don't appear twice.
    if (description.endsWith("(" + patterns + ")")) out << description;
    else out << QString("%1 (%2)").arg(description, patterns);
  }
  return out;
}

// Each kind opens without blocking, so the returned widget is still waiting for the user and the
// result goes through the presenter's answer().
QWidget* showDialog(QtPresenter& presenter, PendingDialog& dialog, QWidget* parent) {
  switch (dialog.kind) {
    case PendingDialog::Kind::Message: return showMessage(presenter, dialog, parent);
    case PendingDialog::Kind::File: return showFile(presenter, dialog, parent);
    case PendingDialog::Kind::Popup: return showPopup(presenter, dialog, parent);
  }
  return nullptr;
}

}  // namespace rt::qt
