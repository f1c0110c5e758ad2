// The program's own data: title, version, addresses and the settings-file name of the window.
#pragma once

namespace kalmor {

struct TAppInfo {
    static constexpr const char* Title = "Kalmor Calculator";
    static constexpr const char* Version = KALMOR_VERSION;
    static constexpr const char* DesktopId = "org.example.kalmor_calculator";
    static constexpr const char* WebSite = "https://kalmor-calculator.example.org";
    static constexpr const char* WebSiteName = "kalmor-calculator.example.org";
    static constexpr const char* SupportMail = "support@kalmor-calculator.example.org";
    static constexpr const char* Copyright = "© 2026 die Entwickler von Kalmor Calculator";
    static constexpr const char* Comment = "Formelrechner mit Ableitung und Integration";
};

} // namespace kalmor
