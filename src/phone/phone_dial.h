// Dialing a telephone number through a Hayes-type modem on the port of the
// modem settings (modem_port_base, modem_speed, modem_parity,
// modem_data_bits, modem_stop_bits, dial_mode): the modem is reset with
// "ATZ", dials with "ATDT" or "ATDP" and the number, and is hung up with
// "ATH" once the user has taken over on the handset and pressed a key.
//
// Invariant: the port's line is closed, and every window the dial opened is
// gone, however the dial ends; when Ctrl-Break or the end of the terminal
// ends the program during a dial, the line is closed first, so that the
// device gets its settings back.
#pragma once

#include <string>
#include <string_view>

#include "core/parameter_record.h"

// Dials the number (the telephone field of the phone list's form) and
// returns when the modem has been hung up, or after the message of a port
// that cannot be used. The modem settings are those given.
void phone_dial(std::string_view number, const ParameterRecord& settings);

// The command that dials a number: "ATD", the dial mode letter and a blank,
// then the number, without leading or trailing blanks, and a carriage
// return ("ATDT 555-1234\r"; a blank number gives "ATDT\r").
std::string dial_command(char dial_mode, std::string_view number);

// The messages of a port that cannot be used: no port answers at the
// address (shown in hexadecimal), and settings the line cannot take.
std::string dial_no_modem_text(unsigned port_base);
inline constexpr std::string_view kDialSetupNotCorrect =
    "The modem setup is not correct.\nUse ALT-C from the phone list\nor T from the main display "
    "to\nchange the configuration.";
