/*
 * Builds a fixed-size greeting with three rows of icon, text and link, and a Close button.
 * Clicking a link opens the address its row's function returns. Close, Escape, Enter and a close
 * request from the window system all end in cmdClose's click, whose one handler ends the modal
 * run. The window lives in a module-wide pointer that Load fills and Unload empties.
 */
#include "ui/frmWelcome.h"
#include "core/appInfo.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "ui/ctlSeparator.h"
#include "ui/dialogControls.h"
#include "ui/frmDialog.h"
#include "ui/modModal.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace frmWelcome {

std::unique_ptr<Window> window;

namespace {

constexpr int clientWidth = 549, clientHeight = 341;

QLabel* text(QWidget* parent, const QString& caption, int x, int y, int width, int height)
{
    auto* label = new QLabel(caption, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The given height is a minimum: wrapped text that needs more at this width, as with a larger
    // font, makes the label taller instead of being cut.
    label->setGeometry(x, y, width, std::max(height, label->heightForWidth(width)));
    return label;
}

QLabel* icon(QWidget* parent, int kind, int x, int y)
{
    auto* label = new QLabel(parent);
    label->setPixmap(welcomeIcon(kind));
    label->setGeometry(x, y, 24, 24);
    return label;
}

} // namespace

// Kind 1 reuses the help picture; 0 is drawn as dots and any other value as the globe.
QPixmap welcomeIcon(int kind)
{
    if (kind == 1)
        return dialogControls::helpPicture();
    QPixmap picture = dialogControls::iconSquare();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The dots are centred at x 6, 12 and 18.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(6 + 6 * i, 12), 2.2, 2.2);
    } else {
        // The circle spans 4 to 20 in both directions; the narrow ellipse and the two lines inside
        // it form the meridians and the equator.
        p.setPen(QPen(Qt::white, 1.6));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawEllipse(QRectF(8.5, 4, 7, 16));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
    }
    return picture;
}

// The guide is a local file: its address is made from the path, so a "#" or "%" in the program
// folder stays part of the path.
QString guideAddress()
{
    return QUrl::fromLocalFile(appPath + QStringLiteral("guide/index_en.html")).toString(QUrl::FullyEncoded);
}
QString forumsAddress() { return websiteAddress + QStringLiteral("/forums"); }
QString websiteLinkAddress() { return websiteAddress; }

Window::Window()
{
    setWindowTitle(QStringLiteral("Welcome"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(clientWidth, clientHeight);

    // Stays empty here: modMain's loadWindows sets the banner once the windows are loaded. The
    // label is wider than the window, which cuts it off at the right.
    imgTop = new QLabel(this);
    imgTop->setGeometry(0, 0, 800, 21);
    auto* label1 = text(this, QStringLiteral("Welcome to Vorlan!"), 24, 44, 345, 17);
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);

    const QColor linkColour(0, 0, 192);
    const struct {
        int top, iconKind;
        const char* text;
        const char* link;
        // A function, not a text, so the address is made at the click.
        QString (*address)();
    } rows[] = {
        {80, 0, "If you want to know how to get started using Vorlan, be sure to read the guide, which covers all the basics you need to know.", "Read the guide", guideAddress},
        {160, 1, "If you have questions regarding Vorlan, you can visit the forums and post what is on your mind.", "Visit the forums", forumsAddress},
        {240, 2, "For more information about Vorlan and the latest versions, please visit the Vorlan website.", "Visit the website", websiteLinkAddress},
    };
    QLabel* links[3];
    for (int i = 0; i < 3; ++i) {
        icon(this, rows[i].iconKind, 32, rows[i].top);
        text(this, QString::fromUtf8(rows[i].text), 68, rows[i].top + 4, 441, 29);
        // Copied out of rows, which is gone by the time a link is clicked.
        const auto address = rows[i].address;
        links[i] = dialogControls::linkLabel(this, QString::fromUtf8(rows[i].link), linkColour,
                                             [address] { dialogControls::openAddress(address()); });
        links[i]->setGeometry(68, rows[i].top + 36, 134, links[i]->sizeHint().height());
        // Separators stand only between the rows, at 144 and 224.
        if (i < 2) {
            auto* line = new ctlSeparator(this);
            line->setGeometry(32, rows[i].top + 64, 485, 2);
        }
    }
    lblReadGuide = links[0];
    lblVisitForums = links[1];
    lblVisitWebsite = links[2];

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setDefault(true);
    cmdClose->setGeometry(368, 296, 153, 25);
    connect(cmdClose, &QPushButton::clicked, this, [this] { modModal::endModal(this); });

    dialogControls::centreOnScreen(this, size());
}

void Window::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        cmdClose->click();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        cmdClose->click();
    else
        QWidget::keyPressEvent(event);
}

// Ignoring the event keeps Qt from closing the window by itself; the click ends the modal run
// instead.
void Window::closeEvent(QCloseEvent* event)
{
    event->ignore();
    cmdClose->click();
}

// Writes to mainLog, so the main log must have been started.
void Load()
{
    mainLog->Add(QStringLiteral("Loading frmWelcome..."), 0);
    window = std::make_unique<Window>();
}

// Does nothing when Load never ran, as at the end of an unattended run, which does not load this
// window.
void Unload() { window.reset(); }

} // namespace frmWelcome
