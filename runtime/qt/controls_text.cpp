// Prompts, strings, entries and text boxes.
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTimer>

#include "runtime/dialog.h"
#include "runtime/picture.h"
#include "runtime/qt/control_kinds.h"
#include "runtime/qt/entry_limit.h"
#include "runtime/qt/presenter.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

Qt::Alignment alignmentOf(Align a, Qt::Alignment fallback) {
  switch (a) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Right: return Qt::AlignRight;
    case Align::Center: return Qt::AlignHCenter;
    default: return fallback;
  }
}

// A prompt's access letter focuses the control after it.
class PromptView : public ControlView {
 public:
  PromptView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), label_(new QLabel(container)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(alignmentOf(c.def->align, Qt::AlignLeft) | Qt::AlignTop);
  }
  QWidget* widget() const override { return label_; }
  QWidget* focusTarget() const override { return nullptr; }

 protected:
  // The control a prompt labels: the one whose equate it carries with
  // ":PROMPT" (wherever that stands in the window's order), else the next one.
  void show(const Control& c) override {
    ControlView* next = nullptr;
    constexpr std::string_view kSuffix = ":PROMPT";
    const std::string& equate = c.def->equate;
    if (equate.size() > kSuffix.size() && equate.ends_with(kSuffix))
      next = owner_.controlView(owner_.window().number(equate.substr(0, equate.size() - kSuffix.size())));
    if (!next) next = owner_.controlView(number_ + 1);
    QWidget* buddy = next ? next->focusTarget() : nullptr;
    label_->setBuddy(buddy);
    const std::string text = buddy ? c.text : withoutAccessMark(c.text);
    if (label_->text() != QString::fromStdString(text)) label_->setText(QString::fromStdString(text));
  }

 private:
  QLabel* label_;
};

class StringView : public ControlView {
 public:
  StringView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), label_(new QLabel(container)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(alignmentOf(c.def->align, Qt::AlignLeft) | Qt::AlignTop);
  }
  QWidget* widget() const override { return label_; }
  QWidget* focusTarget() const override { return nullptr; }

 protected:
  void show(const Control& c) override {
    const QString text = QString::fromStdString(c.use.bound() ? c.shown : c.text);
    if (label_->text() != text) label_->setText(text);
  }

 private:
  QLabel* label_;
};

// What an entry shows of its text: a number without the blanks that right-align
// it in its picture's positions, since the box itself aligns it.
QString entryText(const std::string& shown, bool number) {
  const QString text = QString::fromStdString(shown);
  return number ? text.trimmed() : text;
}

// An entry keeps what the user types until it is accepted: on leaving it,
// on Enter, or when the window's default button is pressed. Numbers stand
// at the right, as in a list's columns.
class EntryView : public ControlView, public Committing {
 public:
  EntryView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), edit_(new QLineEdit(container)) {
    Picture pic = Picture::parse(c.def->picture);
    isNumber_ = pic.kind == Picture::Kind::Number;
    limit_ = owner.window().textLimit(c.number);
    edit_->setAlignment(alignmentOf(c.def->align, isNumber_ ? Qt::AlignRight : Qt::AlignLeft));
    const int n = number_;
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this, n](const QString& edited) {
      // Typing into a full entry stops with the warning beep; a paste that is
      // too long is cut with it. The limit counts the field's bytes.
      const LimitedEdit kept = keepWithinLimit(before_, edited, edit_->cursorPosition(), limit_);
      if (kept.cut) {
        edit_->setText(kept.text);
        edit_->setCursorPosition(kept.cursor);
        owner_.presenter().beep();
      }
      before_ = kept.text;
      dirty_ = true;
      const std::string t = kept.text.toStdString();
      owner_.report([n, t](Window& w) { w.userEdit(n, t); });
    });
    // Text set neither by typing nor by the program (show), but from outside,
    // as voice control and on-screen keyboards set it through the
    // accessibility interface: taken like typed text that was accepted.
    // Typing passes through textEdited, which keeps what it took in before_,
    // before or after this signal; so once the change is done, text that
    // differs from before_ came from outside. Typing itself is accepted only
    // on leaving the entry, on Enter or with the default button.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
      if (showing_) return;
      QTimer::singleShot(0, edit_, [this] {
        if (edit_->text() == before_) return;
        before_ = edit_->text();
        dirty_ = true;
        commit();
      });
    });
    QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] { commit(); });
  }
  QWidget* widget() const override { return edit_; }
  // Room for the picture's characters at the average width (a code of up to
  // three, such as a state, at the width of capitals, a short number at the
  // width of digits) inside the box's frame, margins and cursor.
  QSize defaultSize(const Control& c) const override {
    Picture pic = Picture::parse(c.def->picture);
    const int chars = pic.width > 0 ? std::min(pic.width, 40) : 20;
    int text = owner_.units().x(4 * chars);
    if (chars <= 5) {
      const QFontMetrics metrics(edit_->font());
      text = std::max(text, metrics.horizontalAdvance(QString(chars, QChar(chars <= 3 ? 'W' : '0'))));
    }
    const QMargins margins = edit_->textMargins();
    const int frame = 2 * edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_);
    constexpr int kInnerMargins = 2 * 2 + 2;   // the box's own margin each side, and the cursor
    return QSize(text + margins.left() + margins.right() + frame + kInnerMargins, owner_.units().y(10));
  }
  void commit() override {
    if (!dirty_) return;
    const int n = number_;
    const std::string t = edit_->text().toStdString();
    if (owner_.report([n, t](Window& w) { w.userTyped(n, t); })) dirty_ = false;
  }

 protected:
  void show(const Control& c) override {
    const QString text = entryText(c.shown, isNumber_);
    if (edit_->text() != text) {
      showing_ = true;
      edit_->setText(text);
      showing_ = false;
      edit_->setCursorPosition(0);   // a long value shows from its first character
      dirty_ = false;
    }
    before_ = edit_->text();
    edit_->setReadOnly(c.def->readOnly);
  }

 private:
  QLineEdit* edit_;
  bool isNumber_ = false;   // a number picture
  bool dirty_ = false;
  std::size_t limit_ = 0;   // bytes the field holds; 0: no limit
  QString before_;          // the text before the edit under way
  bool showing_ = false;   // the program's own text is being shown
};

// A multi-line text box; Tab moves on, as everywhere else in a window.
class TextView : public ControlView, public Committing {
 public:
  TextView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), edit_(new QPlainTextEdit(container)) {
    edit_->setTabChangesFocus(true);
    const int n = number_;
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this, n] {
      if (!owner_.reporting()) return;
      dirty_ = true;
      const std::string t = edit_->toPlainText().toStdString();
      owner_.report([n, t](Window& w) { w.userEdit(n, t); });
    });
  }
  QWidget* widget() const override { return edit_; }
  QSize defaultSize(const Control&) const override {
    return QSize(owner_.units().x(100), owner_.units().y(40));
  }
  void commit() override {
    if (!dirty_) return;
    const int n = number_;
    const std::string t = edit_->toPlainText().toStdString();
    if (owner_.report([n, t](Window& w) { w.userTyped(n, t); })) dirty_ = false;
  }

 protected:
  void show(const Control& c) override {
    const QString text = QString::fromStdString(c.shown);
    if (edit_->toPlainText() != text) {
      edit_->setPlainText(text);
      dirty_ = false;
    }
    edit_->setReadOnly(c.def->readOnly);
  }

 private:
  QPlainTextEdit* edit_;
  bool dirty_ = false;
};

}  // namespace

std::unique_ptr<ControlView> makePromptView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<PromptView>(owner, c, container);
}
std::unique_ptr<ControlView> makeStringView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<StringView>(owner, c, container);
}
std::unique_ptr<ControlView> makeEntryView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<EntryView>(owner, c, container);
}
std::unique_ptr<ControlView> makeTextView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<TextView>(owner, c, container);
}

}  // namespace rt::qt
