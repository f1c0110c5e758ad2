// A report of lines with a picture as a PDF document: for printing and handing out.
#include "ui/gui/report_pdf.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include "ui/gui/app_info.h"

namespace kalmor {

QByteArray ReportPdf(const QString& title, const QImage& picture,
                     const std::vector<ReportLine>& lines) {
    // A made-up address that serves only as a key: the img tag and the resource added below must
    // use the same one.
    const QUrl pictureUrl(QStringLiteral("kalmor:picture"));
    QString html = QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped());
    if (!picture.isNull())
        html += QStringLiteral("<p><img src=\"%1\" width=\"440\"></p>").arg(pictureUrl.toString());
    for (const ReportLine& line : lines) {
        // Plain text is escaped so that characters such as "<" appear as written. A line's Html is
        // inserted unchanged and must already be valid markup; for a heading it is ignored.
        const QString text = QString::fromStdString(line.Text).toHtmlEscaped();
        if (line.Heading)
            html += QStringLiteral("<h3>%1</h3>").arg(text);
        else
            html += QStringLiteral("<p style=\"margin:0\">%1</p>")
                        .arg(line.Html.empty() ? text : QString::fromStdString(line.Html));
    }
    QTextDocument document;
    // Added before setHtml so that the picture is known when the layout asks for its size.
    document.addResource(QTextDocument::ImageResource, pictureUrl, picture);
    document.setHtml(html);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer's life before the buffer is read, so the returned bytes are
        // the finished document.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QString::fromLatin1(TAppInfo::Title));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // On A4, 210 mm wide, margins of 18 mm leave 174 mm for the text.
        writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        document.print(&writer);
    }
    return buffer.data();
}

} // namespace kalmor
