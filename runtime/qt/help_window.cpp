// The help window: a text browser over the shipped manual, with Contents,
// Back and Close, Esc to close and Alt+Left to go back.
#include "runtime/qt/help_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "runtime/help_section.h"
#include "runtime/qt/presenter.h"
#include "runtime/qt/window_view.h"
#include "runtime/shipped_files.h"

namespace rt::qt {
namespace {

// Closing only hides this window, since it does not ask Qt to delete it on close: the page and the
// Back history are still there at the next show, until closeHelp deletes the object.
class HelpWindow : public QWidget {
 public:
  HelpWindow() {
    setWindowTitle(QStringLiteral("Zentil Help"));
    setAccessibleName(windowTitle());
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(false);
    browser_->setAccessibleName(QStringLiteral("Manual"));
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    // Starts disabled because there is no earlier page yet; from then on backwardAvailable
    // switches it with the browser's history.
    back->setEnabled(false);
    // This is the show below that takes a section, not QWidget's; an empty section means the top
    // of the manual.
    connect(contents, &QPushButton::clicked, this, [this] { show(std::string()); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* backKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(backKey, &QShortcut::activated, browser_, &QTextBrowser::backward);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_, 1);
    layout->addLayout(buttons);

    // 80 average characters wide and 34 lines high in the desktop's font, as
    // far as the screen has room.
    const QFontMetrics m(font());
    QSize size(m.averageCharWidth() * 80, m.lineSpacing() * 34);
    // Width and height are capped separately at nine tenths of the available area: with 1000
    // pixels of height free, the window gets at most 900.
    if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
  }

  // Shown first, so the manual is laid out at the window's width before it
  // scrolls to the section.
  void show(const std::string& section) {
    QWidget::show();
    raise();
    activateWindow();
    const std::string manual = shippedFile(ManualFile);
    if (manual.empty()) {
      // The window opens even without a manual, so the user learns why there is no help.
      browser_->setHtml(QStringLiteral("<h2>The manual is not installed</h2><p>Zentil looks for "
                                       "<tt>share/zentil/manual.html</tt> beside its program "
                                       "folder; installing Zentil again puts it back.</p>"));
      return;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(manual));
    // The section becomes the URL's fragment, which makes the browser scroll to that anchor once
    // the page is loaded.
    if (!section.empty()) url.setFragment(QString::fromStdString(section));
    browser_->setSource(url);
    // Without an anchor the top is set explicitly, as the reused browser may still be scrolled
    // down.
    if (section.empty()) browser_->verticalScrollBar()->setValue(0);
  }

 private:
  QTextBrowser* browser_ = nullptr;
};

// The QPointer turns null when the window is deleted, so showHelp then builds a new one instead of
// using a dangling pointer.
QPointer<HelpWindow>& theWindow() {
  static QPointer<HelpWindow> w;
  return w;
}

}  // namespace

void showHelp(const std::string& section) {
  if (!theWindow()) theWindow() = new HelpWindow;
  theWindow()->show(section);
}

QWidget* helpWindow() { return theWindow(); }

// Harmless when help was never opened, as deleting null does nothing.
void closeHelp() { delete theWindow(); }

// The shortcut belongs to the view's top widget and goes with it. The handler keeps a reference to
// the view, so the view must outlive that widget's key handling.
void addHelpKey(WindowView& view) {
  QWidget* top = view.topWidget();
  auto* key = new QShortcut(QKeySequence(QKeySequence::HelpContents), top);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, top, [&view] {
    WindowView* shown = &view;
    // Looked up at each key press, so F1 follows the child active at that moment; with no area or
    // no view for the child, the window's own section is shown.
    if (QMdiArea* area = view.area())
      if (WindowView* child = view.presenter().viewOfSubWindow(area->activeSubWindow())) shown = child;
    showHelp(helpSection(shown->window().definition()));
  });
}

}  // namespace rt::qt
