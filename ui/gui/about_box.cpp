// The "Info..." dialog: product data, links, and a page area with icon, system and tip pages.
#include "ui/gui/about_box.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "ui/core/common/system_info.h"
#include "ui/gui/app_info.h"
#include "ui/gui/message_box.h"
#include "ui/gui/pixel_font.h"
#include "ui/gui/program_icon.h"
#include "ui/gui/stepper.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

namespace {

// Builds a fixed-size dialog whose pages lie in a stacked widget, and keeps its system page
// current while that page is on view. The constructor adds the icon page and then the system page,
// which is why the latter has index 1; AddTextPages appends the rest, and showEvent fits the
// scroller to the final count. Scroller clicks reach ShowPage, while a 100 ms timer calls
// AboutTimerTimer, which reads TSystem into the labels. Clicks on link labels arrive through
// eventFilter and go on to OpenLink.
constexpr int SystemPage = 1;

// Shown for a system reading that could not be read.
QString NotAvailableText() { return QText(UiNotAvailable); }

// Positions are absolute pixels within parent, as no layout is used. A label created without text
// takes its object name as accessible name, so callers that fill it later may have to set a better
// one.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text.isEmpty() ? name : text);
    label->setGeometry(geometry);
    return label;
}

// The product version as four numbers joined by ".".
QString ProductVersion() {
    QStringList parts = QString::fromLatin1(TAppInfo::Version).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

// Gives the label the look of a link only. It reacts to clicks once the dialog is installed as its
// event filter.
void MakeLink(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
}

// The gauges are refreshed ten times a second: a style sheet is only parsed again when it changed.
void SetStyleSheet(QWidget* widget, const QString& sheet) {
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), SystemCheck_(std::make_unique<TSystem>()) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QText(UiAboutTitle));
    setFont(PixelFont(13));
    setFixedSize(339, 274);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(8, 8, 321, 225);

    BuildProductLabels(panel);

    MakeLabel(panel, QStringLiteral("Label7"), QText(UiAboutUrl), QRect(8, 176, 40, 16));
    LinkLabel_ = MakeLabel(panel, QStringLiteral("LinkLabel"),
                           QString::fromLatin1(TAppInfo::WebSiteName), QRect(48, 177, 265, 16));
    MakeLink(LinkLabel_);
    LinkLabel_->installEventFilter(this);
    MakeLabel(panel, QStringLiteral("Label8"), QText(UiAboutMail), QRect(8, 200, 40, 16));
    // Stays empty until SetMailAddress supplies the address, which OpenLink reads at the time of
    // the click.
    MailLabel_ = MakeLabel(panel, QStringLiteral("MailLabel"), QString(), QRect(48, 200, 265, 16));
    MakeLink(MailLabel_);
    MailLabel_->installEventFilter(this);

    // Must exist before BuildSystemPage runs, since that adds its page here. The icon page has to
    // be added first to keep SystemPage right.
    Notebook_ = new QStackedWidget(panel);
    Notebook_->setObjectName(QStringLiteral("Notebook"));
    Notebook_->setGeometry(8, 8, 137, 137);

    auto* icon_page = new QWidget;
    icon_page->setObjectName(QStringLiteral("Icon"));
    auto* program_icon =
        MakeLabel(icon_page, QStringLiteral("ProgramIcon"), QString(), QRect(0, 0, 137, 137));
    program_icon->setAccessibleName(QText(UiAboutIcon));
    {
        QPixmap bitmap(137, 137);
        // A new pixmap has undefined content, so it is filled with the window colour before the
        // icon is drawn; transparent parts of the icon then show the dialog's background.
        bitmap.fill(palette().color(QPalette::Window));
        QPainter painter(&bitmap);
        painter.drawPixmap(0, 0, ProgramIconPixmap(137));
        // The painter lives until the end of the block, so it is ended here to release the pixmap
        // before the label receives it.
        painter.end();
        program_icon->setPixmap(bitmap);
    }
    Notebook_->addWidget(icon_page);
    BuildSystemPage();

    Scroller_ = new TStepper(panel);
    Scroller_->setObjectName(QStringLiteral("Scroller"));
    Scroller_->setAccessibleName(QText(UiAboutPages));
    Scroller_->setGeometry(60, 150, 31, 15);
    connect(Scroller_, &TStepper::Clicked, this, &TAboutBox::ShowPage);

    OKButton_ = new QPushButton(QText(UiOk), this);
    OKButton_->setObjectName(QStringLiteral("OKButton"));
    OKButton_->setAccessibleName(QText(UiOk));
    OKButton_->setFont(PixelFont(11, true));
    OKButton_->setGeometry(131, 240, 77, 27);
    OKButton_->setDefault(true);
    connect(OKButton_, &QPushButton::clicked, this, &QDialog::accept);

    // Runs for as long as the dialog exists, whichever page is shown; the handler returns at once
    // unless the system page is current.
    AboutTimer_ = new QTimer(this);
    AboutTimer_->setObjectName(QStringLiteral("AboutTimer"));
    AboutTimer_->setInterval(100);
    connect(AboutTimer_, &QTimer::timeout, this, &TAboutBox::AboutTimerTimer);
    AboutTimer_->start();
}

// Defaulted here, where TSystem is a complete type, as the deleter of the unique_ptr member
// requires.
TAboutBox::~TAboutBox() = default;

void TAboutBox::BuildProductLabels(QWidget* panel) {
    ProductName_ = MakeLabel(panel, QStringLiteral("ProductName"),
                             QString::fromLatin1(TAppInfo::Title), QRect(152, 8, 161, 65));
    ProductName_->setFont(PixelFont(27, true, true, TFontFace::Serif));
    ProductName_->setAlignment(Qt::AlignCenter);
    ProductName_->setWordWrap(true);

    // The second value is the pointer width in bits, for example 8 bytes * 8 = 64, and so tells
    // which build is running.
    Version_ =
        MakeLabel(panel, QStringLiteral("Version"),
                  QText(UiAboutVersion, {S(ProductVersion()), std::to_string(sizeof(void*) * 8)}),
                  QRect(152, 80, 161, 16));
    Version_->setAlignment(Qt::AlignCenter);

    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QLocale locale;
    const QDateTime stamp = program.lastModified();
    TimeStamp_ = MakeLabel(panel, QStringLiteral("TimeStamp"),
                           locale.toString(stamp.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                               locale.toString(stamp.time(), QLocale::LongFormat),
                           QRect(162, 98, 151, 12));
    TimeStamp_->setFont(PixelFont(9));
    TimeStamp_->setAlignment(Qt::AlignCenter);
    TimeStamp_->hide();

    Copyright_ = MakeLabel(panel, QStringLiteral("Copyright"),
                           QString::fromUtf8(TAppInfo::Copyright), QRect(160, 112, 152, 33));
    Copyright_->setFont(PixelFont(11));
    Copyright_->setAlignment(Qt::AlignCenter);
    Copyright_->setWordWrap(true);
    CommentLabel_ = MakeLabel(panel, QStringLiteral("CommentLabel"),
                              QString::fromUtf8(TAppInfo::Comment), QRect(160, 144, 152, 33));
    CommentLabel_->setFont(PixelFont(11));
    CommentLabel_->setAlignment(Qt::AlignCenter);
    CommentLabel_->setWordWrap(true);
}

void TAboutBox::BuildSystemPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("System"));
    page->setFont(PixelFont(11));
    QLabel* caption = MakeLabel(page, QStringLiteral("SystemCaption"), QText(UiAboutSystem),
                                QRect(6, 3, 131, 14));
    // Bold and whole: a wider stand-in font is made smaller.
    for (int size = 11; size >= 9; --size) {
        caption->setFont(PixelFont(size, true));
        if (caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->width())
            break;
    }
    // What Linux offers, a line each: the label at left, the reading beside it.
    constexpr int Left = 6, Value = 58, Width = 137 - Value, Line = 14;
    const auto row = [&](const char* name, std::string_view text, int top) {
        MakeLabel(page, QString::fromLatin1(name), QText(text),
                  QRect(Left, top, Value - Left, Line));
    };
    const auto reading = [&](const char* name, int top) {
        return MakeLabel(page, QString::fromLatin1(name), QString(),
                         QRect(Value, top, Width, Line));
    };
    row("LoadLabel", UiAboutLoad, 22);
    LoadMemGauge_ = new QProgressBar(page);
    LoadMemGauge_->setObjectName(QStringLiteral("LoadMemGauge"));
    LoadMemGauge_->setAccessibleName(QText(UiAboutLoadGauge));
    // The range matches the percentage of MemoryLoad, so the load can be set without scaling.
    LoadMemGauge_->setRange(0, 100);
    LoadMemGauge_->setTextVisible(false);
    LoadMemGauge_->setGeometry(Value, 23, Width - 4, 12);
    row("FreeLabel", UiAboutFree, 38);
    FreeMemLabel_ = reading("FreeMemLabel", 38);
    row("TotalLabel", UiAboutTotal, 52);
    TotalMemLabel_ = reading("TotalMemLabel", 52);
    MakeLabel(page, QStringLiteral("CpuLabel"), QText(UiAboutCpu),
              QRect(Left, 68, 137 - Left, Line));
    CpuModelLabel_ = MakeLabel(page, QStringLiteral("CpuModelLabel"), QString(),
                               QRect(Left, 82, 137 - Left, Line));
    MhzLbLabel_ = MakeLabel(page, QStringLiteral("MhzLbLabel"), QText(UiAboutClock),
                            QRect(Left, 96, Value - Left, Line));
    MhzLabel_ = reading("MhzLabel", 96);
    row("CoresLabel", UiAboutCores, 110);
    // Core count and Qt version cannot change during a run that matters here, so they are written
    // once and no member keeps their labels; the timer updates the other readings.
    reading("CoresValue", 110)->setText(QLocale().toString(QThread::idealThreadCount()));
    row("QtLabel", UiAboutQt, 124);
    reading("QtVersionLabel", 124)->setText(QString::fromLatin1(qVersion()));
    Notebook_->addWidget(page);
}

// The accessible name is set along with the text, because MakeLabel had only the object name to
// give to the empty label.
void TAboutBox::SetMailAddress(const QString& address) {
    MailLabel_->setText(address);
    MailLabel_->setAccessibleName(address);
}

// Appends one page for each paragraph. The pages should be added before the dialog is shown,
// because the scroller's maximum is taken from the page count in showEvent.
void TAboutBox::AddTextPages(const QStringList& paragraphs) {
    const QString site = QString::fromLatin1(TAppInfo::WebSiteName);
    for (const QString& paragraph : paragraphs) {
        auto* page = new QWidget;
        // The count is taken before the page is added, so the name equals the page's index: the
        // first text page after icon and system is "2", and its label "NoteLabel2".
        page->setObjectName(QString::number(Notebook_->count()));
        auto* label = MakeLabel(page, QStringLiteral("NoteLabel") + page->objectName(), paragraph,
                                QRect(0, 0, 137, 137));
        label->setAccessibleName(paragraph);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFont(PixelFont(12));
        // A paragraph that mentions the site becomes a link as a whole, not just the words of the
        // address. The tooltip does double duty: it shows the target and is what OpenLink opens.
        if (paragraph.contains(site)) {
            label->setToolTip(LinkTarget(site));
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(this);
        }
        Notebook_->addWidget(page);
    }
}

int TAboutBox::PageCount() const { return Notebook_->count(); }

int TAboutBox::CurrentPage() const { return Notebook_->currentIndex(); }

// Expects the free share in percent, not the load. The limits are exclusive: 76 gives dark green,
// while 75 falls into the next band. A load of 95 leaves 5 free and gives red.
QColor TAboutBox::ResourceColour(int value) {
    if (value > 75)
        return QColor(0, 128, 0);
    if (value > 50)
        return QColor(0, 255, 0);
    if (value > 25)
        return QColor(127, 255, 0);
    if (value > 10)
        return QColor(255, 255, 0);
    return QColor(255, 0, 0);
}

QString TAboutBox::LinkTarget(const QString& caption) {
    if (caption.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
        caption.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        return caption;
    return QStringLiteral("https://") + caption;
}

// Builds the link anew on each call, so it follows the current address. The subject carries title
// and version; full encoding turns its spaces and non-ASCII characters into percent escapes, which
// lets OpenLink parse the result in strict mode.
QString TAboutBox::MailLink() const {
    QUrl url(QStringLiteral("mailto:") + MailLabel_->text());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       QText(UiAboutMailSubject, {TAppInfo::Title, S(ProductVersion())}));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Positions count from 0, so four pages give a maximum of 3. With a single page there is
    // nothing to turn and the scroller is hidden.
    Scroller_->SetMaximum(Notebook_->count() - 1);
    Scroller_->setVisible(Notebook_->count() > 1);
    Scroller_->SetPosition(0);
    // Each showing starts at the icon page, with page and scroller set together so that they
    // agree.
    ShowPage(0);
    // OpenLink takes the target from the tooltip, so the link label needs it before the first
    // click.
    LinkLabel_->setToolTip(LinkTarget(LinkLabel_->text()));
    OKButton_->setFocus();
    QDialog::showEvent(event);
}

// The index has to be set first, because AboutTimerTimer checks the current page. Calling it
// directly fills the system page at once instead of leaving it stale until the next tick.
void TAboutBox::ShowPage(int index) {
    Notebook_->setCurrentIndex(index);
    if (index == SystemPage)
        AboutTimerTimer();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        // Paging goes through the scroller rather than straight to ShowPage, so that its position
        // stays in step with the page.
        Scroller_->SetPosition(Scroller_->Position() + 1);
        return;
    case Qt::Key_PageUp:
        Scroller_->SetPosition(Scroller_->Position() - 1);
        return;
    case Qt::Key_I:
        if ((event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
            TimeStamp_->setVisible(!TimeStamp_->isVisible());
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Acts on the release of the left button and consumes it. Other events take the normal path, so
// tooltips and the pointing cursor keep working on the watched labels.
bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenLink(watched);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::OpenLink(QObject* sender) {
    // Without a desktop program for the link, the box says so and shows the address.
    if (sender == MailLabel_) {
        // MailLink returns an already encoded string; strict parsing takes it as it is instead of
        // trying to repair it.
        if (!QDesktopServices::openUrl(QUrl(MailLink(), QUrl::StrictMode)))
            ShowMessageBox(this, QMessageBox::Information,
                           QText(UiNoMailProgram, {S(MailLabel_->text())}));
        return;
    }
    // Every other watched label carries its full target in the tooltip, so one branch serves both
    // the site link and the text pages.
    if (auto* label = qobject_cast<QLabel*>(sender); label != nullptr) {
        if (!QDesktopServices::openUrl(QUrl(label->toolTip())))
            ShowMessageBox(this, QMessageBox::Information,
                           QText(UiNoBrowser, {S(label->toolTip())}));
    }
}

void TAboutBox::AboutTimerTimer() {
    if (Notebook_->currentIndex() != SystemPage)
        return;
    SystemCheck_->Refresh();
    const QLocale locale;
    // Scales a byte count and puts it into the given text; a negative count is the mark for a
    // missing reading. With 1610612736 bytes and a unit of 1024 * 1024 the number is 1536, written
    // with the locale's separators.
    const auto bytes = [&locale](std::int64_t value, double unit, int decimals,
                                 std::string_view text) {
        return value < 0
                   ? NotAvailableText()
                   : QText(text,
                           {S(locale.toString(static_cast<double>(value) / unit, 'f', decimals))});
    };
    FreeMemLabel_->setText(bytes(SystemCheck_->FreeMemory(), 1024.0 * 1024.0, 2, UiAboutMegabytes));
    TotalMemLabel_->setText(
        bytes(SystemCheck_->TotalMemory(), 1024.0 * 1024.0 * 1024.0, 1, UiAboutGigabytes));
    const int load = SystemCheck_->MemoryLoad();
    // QProgressBar ignores values outside its range, so a load of -1 would leave the previous bar
    // standing; 0 empties it.
    LoadMemGauge_->setValue(std::max(0, load));
    // The bar has the colour of the free share: green while much is free, red when little.
    SetStyleSheet(LoadMemGauge_,
                  QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                                 "QProgressBar::chunk { background: %1; }")
                      .arg(ResourceColour(load < 0 ? 100 : 100 - load).name()));
    // The bar shows no text of its own, so the percentage is offered to assistive programs here,
    // and this is also where a missing load is told apart from a load of 0.
    LoadMemGauge_->setAccessibleDescription(
        load < 0 ? NotAvailableText() : QText(UiAboutPercent, {S(locale.toString(load))}));
    const QString model = QString::fromStdString(SystemCheck_->CpuModel());
    const QString shown = model.isEmpty() ? NotAvailableText() : model;
    // The model name is cut to the label's width with an ellipsis, and the tooltip keeps it whole.
    CpuModelLabel_->setText(
        CpuModelLabel_->fontMetrics().elidedText(shown, Qt::ElideRight, CpuModelLabel_->width()));
    CpuModelLabel_->setToolTip(shown);
    // Not every processor's cpuinfo has a clock line. The speed is then negative, and the row
    // disappears: the reading is emptied and its caption hidden.
    const double speed = SystemCheck_->CpuSpeed();
    MhzLabel_->setText(speed < 0 ? QString()
                                 : QText(UiAboutMegahertz, {S(locale.toString(speed, 'f', 2))}));
    MhzLbLabel_->setVisible(speed > 0);
}

} // namespace kalmor
