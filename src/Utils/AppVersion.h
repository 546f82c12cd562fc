#pragma once

// Version of this program as the application server and the dialogs see it.
inline constexpr char kAppVersion[] = "2.1.3.0";
