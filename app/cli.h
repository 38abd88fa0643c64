// The command-line tool palombra-cli: the archive jobs without the window, for scripts and for
// checking the files. Messages are in Italian and written as UTF-8.
//
//   palombra-cli demo CARTELLA [--interventi N] [--seme S]
//   palombra-cli verifica CARTELLA
//   palombra-cli manutenzione CARTELLA
//   palombra-cli esporta CARTELLA TABELLA
//   palombra-cli salva CARTELLA ARCHIVIO.zip
//   palombra-cli ripristina ARCHIVIO.zip CARTELLA
//
// Exit status: 0 done, 1 faults found or the job failed, 2 bad arguments.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs the tool with its arguments (without the program name); out receives the job's output,
// err the messages.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
