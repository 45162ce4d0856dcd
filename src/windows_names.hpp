// What Windows makes of a file name: a device in any folder (nul.txt), a character it allows in
// none, a name its trimming leaves empty.
#pragma once

#include <string>
#include <string_view>

namespace interclasare {

// The device that Windows makes of the file name `name` (UTF-8), in capitals ("NUL", "COM1",
// "CONOUT$", "LPT³"), where the name does not name the device as itself: its last part is a
// device's name in any case, before an extension, a colon, trailing dots or blanks, or after a
// folder. Empty for any other name, for a device named as itself ("nul", "CON:") and for a name in
// the device namespace (\\.\NUL), which maps no file name to a device.
std::string device_in_name(std::string_view name);

// The device Windows makes of `name` (UTF-8), named as itself or not: "lpt1" is LPT1 too.
std::string device_of(std::string_view name);

// Whether the last part of `name` (UTF-8) is all blanks and dots, with a blank among them: Windows
// drops the blanks and dots that end a name, which leaves nothing of this one.
bool trimmed_to_nothing(std::string_view name);

// The first character of `name` (UTF-8) that Windows allows in no file name: a control
// character or one of < > : " | ? *, past a drive's colon and the \\?\ or \\.\ that begins
// a name; '\0' where there is none. A colon further on may name a stream, where the system
// allows one.
char forbidden_in_name(std::string_view name);

}  // namespace interclasare
