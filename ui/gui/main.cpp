// The start of the window program: answers --help and --version, else opens the main window.
#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/number_format.h"
#include "ui/gui/app_info.h"
#include "ui/gui/app_setup.h"
#include "ui/gui/main_form.h"

namespace {

// Sorts the command line before any window exists: two options print a text and end the program,
// and the other words go to the main window unchanged. The number format is settled in between,
// because the window takes it in its constructor.
constexpr const char* UsageText =
    "Aufruf: kalmor [Formel…] [\\Schalter…]\n"
    "Kalmor Calculator – Formelrechner mit Vereinfachung, Ableitung und Integration.\n"
    "\n"
    "  Formel        die übrigen Wörter bilden die Formel; sie wird beim Start gerechnet\n"
    "  \\Vname=wert   Variable setzen (\\Vname allein legt sie nur an, neu mit dem Wert 0)\n"
    "  \\D[n]         n-te symbolische Ableitung (mit \\M numerisch)\n"
    "  \\I            Stammfunktion (mit \\M numerisches Integral, \\T obere Grenze, \\L Breite)\n"
    "  \\N            Newton-Verfahren, \\X Iterationsvariable\n"
    "  \\C            Vereinfachung\n"
    "  --help        diese Hilfe\n"
    "  --version     die Version\n"
    "\n"
    "Im Fenster durchsucht Strg+R die Historie; \"Als Befehlszeile kopieren\" im Menü\n"
    "kopiert die Rechnung als Befehlszeile für kalmor-cli.\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        // Works at any position in the command line and before QApplication exists, so it needs no
        // display.
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(UsageText, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", kalmor::TAppInfo::Title, kalmor::TAppInfo::Version);
            return 0;
        }
        // Copied before QApplication gets argc and argv, since it may remove options of its own
        // from them.
        words.emplace_back(argv[i]);
    }

    QApplication app(argc, argv);
    kalmor::SetUpApplication();
    // The locale's decimal separator where it is one ASCII character, else ".".
    const QString point = QLocale::system().decimalPoint();
    kalmor::NumberFormat format;
    // A "," is taken over; the Arabic separator U+066B lies above 127 and leaves the default of
    // NumberFormat.
    if (point.size() == 1 && point.at(0).unicode() < 128)
        format.DecimalSeparator = static_cast<char>(point.at(0).unicode());

    // Declared after app, so the window is destroyed before it.
    kalmor::TMainForm window(words, format);
    window.show();
    return QApplication::exec();
}
