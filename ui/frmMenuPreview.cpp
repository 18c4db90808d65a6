#include "ui/frmMenuPreview.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "model/clsProject.h"
#include "render/clsMenu.h"
#include "render/clsMenuButton.h"
#include "render/clsMenuTemplate.h"
#include "render/modRenderMenu.h"
#include "ui/dialogControls.h"
#include "ui/modModal.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace frmMenuPreview {

std::unique_ptr<Window> window;

namespace {
constexpr int32_t colorOnColor = 3;
// Button rectangles count their horizontal positions in a menu this wide, whatever the picture's
// width; menuX and paintPreview convert between the two.
constexpr int32_t menuWidth = 720;
constexpr int locationLeft = 392, locationTop = 12, locationWidth = 365;

// Null for a position outside the dictionary, which includes the -1 an empty combo box gives as
// its current index.
std::shared_ptr<clsMenu> menuAt(const Dictionary& menus, int position)
{
    if (position < 0 || position >= menus.Count())
        return nullptr;
    return menus.entries()[position].second.objectAs<clsMenu>();
}

// The number a text begins with, as the action parts write them; 0 when it begins with none.
int32_t numberAfter(const QString& part, qsizetype prefixLength) { return CLng(Val(part.mid(prefixLength))); }
}

previewPicture::previewPicture(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a mouse button is held, and hovering would find
    // no menu button.
    setMouseTracking(true);
    // Qt need not erase the background first, because paintEvent fills the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void previewPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Here window() is QWidget's method, not the namespace's variable. The cast holds because the
    // picture is created as a child of a Window.
    const auto* w = static_cast<const Window*>(window());
    painter.drawImage(0, 0, w->displayImage().hDC());
    if (!w->safeArea())
        return;
    // The frame is drawn on the widget and not into display_, so switching it off needs no new
    // picture. For a picture of 768 by 576 the insets are 51 and 38, which puts the right edge at
    // 717 and the bottom one at 538.
    const int a = w->frameInsetX(), b = w->frameInsetY();
    const int right = CLng(w->pictureWidth() - a), bottom = w->pictureHeight() - b;
    // Dotted: every other pixel of each edge, from the top-left corner on, both ends included.
    painter.setPen(QColor(255, 0, 255));
    for (int x = a; x <= right; x += 2) {
        painter.drawPoint(x, b);
        painter.drawPoint(x, bottom);
    }
    for (int y = b; y <= bottom; y += 2) {
        painter.drawPoint(a, y);
        painter.drawPoint(right, y);
    }
}

void previewPicture::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(int(event->position().x()), int(event->position().y()));
}

void previewPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the picture before the release counts as no click.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        emit clicked();
    else if (event->button() == Qt::RightButton)
        emit rightReleased();
}

Window::Window()
{
    setObjectName(QStringLiteral("frmMenuPreview"));
    setWindowTitle(QStringLiteral("Menu Preview"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);

    cmbTitles = new QComboBox(this);
    cmbTitles->setGeometry(8, 8, 181, 21);
    cmbSubMenus = new QComboBox(this);
    cmbSubMenus->setGeometry(196, 8, 181, 21);
    lblLocation = new QLabel(QStringLiteral("Main menu"), this);
    QFont bold = lblLocation->font();
    bold.setBold(true);
    lblLocation->setFont(bold);
    // Title names are shown here, and plain text keeps any markup characters in them literal.
    lblLocation->setTextFormat(Qt::PlainText);
    lblLocation->setGeometry(locationLeft, locationTop, locationWidth, lblLocation->fontMetrics().height());
    location_ = lblLocation->text();
    picPreview = new previewPicture(this);
    picPreview->setGeometry(0, pictureTop, 768, 576);

    // S and Esc belong to the window, whichever control has the focus.
    for (QWidget* control : {static_cast<QWidget*>(cmbTitles), static_cast<QWidget*>(cmbSubMenus),
                             static_cast<QWidget*>(picPreview)})
        control->installEventFilter(this);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so code that
    // sets an index must call the click handler itself.
    connect(cmbTitles, &QComboBox::activated, this, [this] { titlesClick(); });
    connect(cmbSubMenus, &QComboBox::activated, this, [this] { subMenusClick(); });
    connect(picPreview, &previewPicture::moved, this, &Window::pointerMoved);
    connect(picPreview, &previewPicture::clicked, this, &Window::pictureClick);
    connect(picPreview, &previewPicture::rightReleased, this, [this] { modModal::endModal(this); });
    selectTimer_.setSingleShot(true);
    selectTimer_.setInterval(selectShowMs);
    connect(&selectTimer_, &QTimer::timeout, this, [this] {
        // A window closed while the select picture showed runs no action.
        if (isVisible())
            runButtonAction();
        else
            pressed_ = false;
    });
}

Window::~Window() = default;

float Window::pictureWidth() const { return modRenderMenu::menuPreviewAspect * float(pictureHeight()); }
int32_t Window::pictureHeight() const { return project->menuHeight(); }
int32_t Window::frameInsetX() const { return CLng(pictureWidth() * 0.067); }
int32_t Window::frameInsetY() const { return CLng(pictureWidth() * 0.05); }
// Turns a picture position into a menu position: in a picture 768 wide, x = 384 gives 360.
// Vertical positions need no such step, as the picture is as high as the menu.
double Window::menuX(double x) const { return x * menuWidth / pictureWidth(); }

void Window::Setup(const QString& Path)
{
    modRenderMenu::menuPreviewAspect = project->WideMenu ? 16.0f / 9.0f : 4.0f / 3.0f;
    const int width = CLng(pictureWidth()), height = pictureHeight();
    picPreview->setGeometry(0, pictureTop, width, height);
    lblLocation->setFixedWidth(std::min(locationWidth, width - locationLeft - 8));
    setFixedSize(width, pictureTop + height);
    dialogControls::centreOnScreen(this, frameGeometry().size() - geometry().size() + size());

    auto opened = std::make_unique<clsMenuTemplate>();
    opened->openFrom(Path);
    template_ = std::move(opened);
    project->generateMenus(template_->Templates);
    project->renderMenus(*template_);
    project->rescaleMenus();

    hovered_.reset();
    hoveredIndex_ = -1;
    titleIndex_ = -1;
    pressed_ = false;
    selectTimer_.stop();
    shown_ = menuAt(*project->Menus, 0);
    work_.createNew(width, height, 32, nullptr, 0);

    cmbTitles->clear();
    cmbTitles->addItem(QStringLiteral("Main menu"));
    for (int32_t i = 0; i < project->Titles.Count(); ++i)
        cmbTitles->addItem(QStringLiteral("Title ") + QString::number(i + 1) + QStringLiteral(": ") +
                           project->Titles.Item(i)->Name);
    cmbTitles->setCurrentIndex(0);
    titlesClick();
}

// Falls back to the main menus when titleIndex_ is -1 or no longer matches a title.
const Dictionary& Window::chosenMenus() const
{
    if (titleIndex_ >= 0 && titleIndex_ < project->Titles.Count())
        return *project->Titles.Item(titleIndex_)->Menus;
    return *project->Menus;
}

// The label may show a shortened text, so location_ and the tooltip keep the full one. The label's
// width has to be set before.
void Window::setLocation(const QString& text)
{
    location_ = text;
    lblLocation->setText(lblLocation->fontMetrics().elidedText(text, Qt::ElideRight, lblLocation->width()));
    lblLocation->setToolTip(text);
}

void Window::titlesClick()
{
    const int p = cmbTitles->currentIndex();
    // Row 0 is the main menu, so row 3 is the title at index 2.
    titleIndex_ = p > 0 ? p - 1 : -1;
    fillSubMenus(chosenMenus());
    cmbSubMenus->setCurrentIndex(0);
    subMenusClick();
    setLocation(cmbTitles->currentText());
}

void Window::fillSubMenus(const Dictionary& menus)
{
    cmbSubMenus->clear();
    cmbSubMenus->addItems(menus.Keys());
}

void Window::subMenusClick()
{
    const std::shared_ptr<clsMenu> menu = menuAt(chosenMenus(), cmbSubMenus->currentIndex());
    // The last hovered button belongs to the menu shown before: it neither shows nor acts here.
    if (menu != shown_) {
        hovered_.reset();
        hoveredIndex_ = -1;
    }
    shown_ = menu;
    pressed_ = false;
    drawBackground();
    paintPreview();
}

void Window::drawBackground()
{
    work_.colorFill(0);
    if (shown_ && shown_->imgBack)
        work_.renderImage(shown_->imgBack.get(), 0, 0, work_.Width(), work_.Height(), 0, colorOnColor, 0);
}

// Starts from a fresh copy of work_ each time, which removes the previous highlight without
// drawing the background again.
void Window::paintPreview()
{
    display_.copyFrom(&work_, 32);
    if (hovered_ && shown_) {
        const clsGDIImage* source = (pressed_ ? shown_->imgSelect : shown_->imgHighlight).get();
        // Only horizontal values are scaled: at a width of 768, a button from 90 to 270 is drawn
        // at 96, 192 wide.
        const float s = pictureWidth() / float(menuWidth);
        const clsMenuButton& b = *hovered_;
        if (source)
            display_.renderImagePart(source, CLng(s * float(b.Left)), b.Top, CLng(s * float(b.Right - b.Left)),
                                     b.Bottom - b.Top, b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top, 0);
    }
    picPreview->update();
}

// Leaving a button does not clear it, so the last one hovered stays highlighted and is the one a
// click acts on. Edges count as inside, and where buttons overlap the later one wins because the
// loop runs on.
void Window::pointerMoved(int x, int y)
{
    if (!shown_)
        return;
    const double mx = menuX(x);
    int index = 0;
    for (const auto& entry : shown_->Buttons.entries()) {
        const auto button = entry.second.objectAs<clsMenuButton>();
        if (button->Left <= mx && mx <= button->Right && button->Top <= y && y <= button->Bottom) {
            hovered_ = button;
            hoveredIndex_ = index;
            paintPreview();
        }
        ++index;
    }
}

// Shows the select picture first; the timer's end then runs the action.
void Window::pictureClick()
{
    // One click at a time: the select picture of the first is still showing.
    if (selectTimer_.isActive())
        return;
    pressed_ = true;
    paintPreview();
    selectTimer_.start();
}

void Window::runButtonAction()
{
    // Reached when no button was hovered yet, or when another menu was chosen while the timer ran.
    if (!hovered_) {
        pressed_ = false;
        return;
    }
    // The parts are a list of their own, since subMenusClick may reset hovered_ while the loop is
    // still running.
    const QStringList parts = hovered_->Action.split(u';');
    int32_t k = 0;
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (part.startsWith(QStringLiteral("g0 = "))) {
            // Remembers a title for a later jump, so the order of the parts matters. With "g0 = 2;
            // jump vmgm fpc", k becomes 1 and the jump shows the second title, row 2 of the box.
            k = numberAfter(part, 5) - 1;
        } else if (part.startsWith(QStringLiteral("jump vmgm menu "))) {
            const int32_t n = numberAfter(part, 15);
            // Only a page that exists is shown.
            if (n < 1 || n > project->Menus->Count())
                continue;
            titleIndex_ = -1;
            cmbTitles->setCurrentIndex(0);
            setLocation(QStringLiteral("Main menu"));
            fillSubMenus(*project->Menus);
            cmbSubMenus->setCurrentIndex(n - 1);
            subMenusClick();
        } else if (part.startsWith(QStringLiteral("jump ")) && part.endsWith(QStringLiteral("jump vmgm fpc"))) {
            if (k < 0 || k >= project->Titles.Count())
                continue;
            // Set before chosenMenus is called, which reads it.
            titleIndex_ = k;
            cmbTitles->setCurrentIndex(k + 1);
            fillSubMenus(chosenMenus());
            cmbSubMenus->setCurrentIndex(0);
            subMenusClick();
            setLocation(cmbTitles->currentText());
        }
    }
    // If no part changed the menu, this repaint takes the select picture away again.
    pressed_ = false;
    paintPreview();
}

bool Window::handleKey(int key)
{
    if (key == Qt::Key_Escape) {
        modModal::endModal(this);
        return true;
    }
    if (key == Qt::Key_S) {
        safeArea_ = !safeArea_;
        paintPreview();
        return true;
    }
    return false;
}

// Sees the keys before the child controls do; a combo box would otherwise take S for its keyboard
// search.
bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Window::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event->key()))
        QWidget::keyPressEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    // The close box ends this preview as an unloading would: the next one starts without the frame.
    safeArea_ = false;
    event->accept();
    modModal::endModal(this);
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmMenuPreview..."), 0);
    window = std::make_unique<Window>();
}

void Unload() { window.reset(); }

} // namespace frmMenuPreview
