// A report of lines with a picture as a PDF document: for printing and handing out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "ui/core/curves/curve_report.h"

namespace kalmor {

// The PDF of title, the picture below it and the lines (headings bold, lines with HTML
// typeset), on A4 pages as many as the lines need.
QByteArray ReportPdf(const QString& title, const QImage& picture,
                     const std::vector<ReportLine>& lines);

} // namespace kalmor
