// Every sentence the user reads: prompts, help, and the reasons a failure gives, the system's
// errors and the program's own.
#include "words.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/result.hpp"
#include "platform/traits.hpp"

namespace interclasare {

namespace {

// The user's words for the system error `code`.
std::string reason(int code) {
  switch (code) {
    case os::bad_name:
      return "nume de fisier pe care Windows nu il permite";
    case os::in_use:
      return "fisierul este deschis in alt program, care nu il imparte; inchideti-l acolo";
    case os::no_console:
      return "nu exista o consola, programul ruleaza fara fereastra";
    case os::keyboard:
      return "este tastatura consolei, in care nu se poate scrie";
    case os::line_full:
      return "randul tastat are " + std::to_string(os::terminal_line_max) +
             " de octeti, cat pastreaza terminalul, si restul lui s-a pierdut; dati numele "
             "pe randuri separate";
    case os::ascii_in_letter:
      return "randul tastat are o litera care, in codarea localei, contine octetul unui "
             "caracter ca \\ sau ', pe care numele nu il pot deosebi; folositi o localizare "
             "UTF-8";
    case os::control_typed:
      return "randul tastat are un caracter de control (U+0080 pana la U+009F), care nu se vede "
             "pe ecran si pe care editorul il ia drept tasta";
    case os::nul_typed:
      return "randul tastat contine un octet nul";
    default:
      break;
  }
  switch (static_cast<std::errc>(code)) {
    case std::errc::no_such_file_or_directory:
      return "nu exista un astfel de fisier sau director";
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
      return "permisiune refuzata";
    case std::errc::is_a_directory:
      return "este un director";
    case std::errc::not_a_directory:
      return "o parte a caii nu este un director";
    case std::errc::no_space_on_device:
      return "nu mai este spatiu pe dispozitiv";
    case std::errc::file_too_large:
      return "fisier prea mare";
    case std::errc::io_error:
      return "eroare de intrare/iesire";
    case std::errc::broken_pipe:
      return "conducta inchisa la celalalt capat";
    case std::errc::filename_too_long:
      return "nume de fisier prea lung";
    case std::errc::read_only_file_system:
      return "sistem de fisiere doar pentru citire";
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system:
      return "prea multe fisiere deschise";
    case std::errc::too_many_symbolic_link_levels:
      return "prea multe legaturi simbolice";
    case std::errc::no_such_device_or_address:
      return "dispozitiv sau adresa inexistenta";
    case std::errc::no_such_device:
      return "dispozitiv inexistent";
    case std::errc::bad_file_descriptor:
      return "descriptor de fisier inchis sau invalid";
    case std::errc::invalid_argument:
      return "argument invalid";
    case std::errc::resource_unavailable_try_again:
      return "resursa temporar indisponibila";
    case std::errc::not_enough_memory:
      return "memorie insuficienta";
    case std::errc::text_file_busy:
      return "fisier executabil in uz";
    case std::errc::invalid_seek:
      return "pozitionare imposibila";
    case std::errc::device_or_resource_busy:
      return "dispozitiv sau resursa ocupata";
    case std::errc::file_exists:
      return "fisierul exista deja";
    case std::errc::value_too_large:
      return "valoare prea mare";
    case std::errc::not_supported:
      return "operatie nesuportata";
    case std::errc::interrupted:
      return "apel intrerupt";
    default:
      break;
  }
#ifdef EDQUOT
  if (code == EDQUOT) return "cota de disc depasita";
#endif
  // Rare enough that the system's own wording is more useful than a vague translation.
  return code == 0 ? "eroare necunoscuta" : "eroare de sistem: " + std::string(std::strerror(code));
}

}  // namespace

namespace words {

std::string usage() {
  const std::string_view manual =
      os::windows ? "interclasare.html, langa program"
                  : "man -L ro interclasare (in engleza: man -L en interclasare)";
  const std::string_view interrupted =
      os::windows ? "-1073741510 in cmd" : "130 in shell, semnalul SIGINT";
  return "Utilizare: interclasare\n"
         "Interclaseaza doua fisiere de numere intregi sortate intr-un al treilea.\n"
         "Cere numele celor doua fisiere de intrare si al fisierului interclasat, apoi scrie\n"
         "toate numerele, in ordine nedescrescatoare, cate unul pe linie.\n"
         "\n"
         "  -h, --help     arata acest ajutor\n"
         "      --version  arata versiunea\n"
         "\n"
         "Exemplu: cu 1 4 9 in a.txt si 2 4 5 in b.txt, raspunsurile\n"
         "  Nume fisier 1: a.txt\n"
         "  Nume fisier 2: b.txt\n"
         "  Nume fisier interclasat: c.txt\n"
         "scriu in c.txt numerele 1 2 4 4 5 9, cate unul pe linie.\n"
         "\n"
         "Starea la iesire: 0 cand interclasarea este completa; 1 la orice eroare, spusa\n"
         "intr-o linie pe iesirea de erori; intrerupt cu Ctrl-C: " +
         std::string(interrupted) +
         ".\n"
         "\n"
         "Manualul: " +
         std::string(manual) + '\n';
}

std::string version() { return "interclasare " INTERCLASARE_VERSION "\n"; }

std::string error_line(std::string_view message) {
  return "interclasare: " + std::string(message) + '\n';
}

std::string numbers(std::uint64_t count) {
  const std::uint64_t last_two = count % 100;
  if (count == 1) return "un numar";
  if (count != 0 && (last_two == 0 || last_two >= 20)) return std::to_string(count) + " de numere";
  return std::to_string(count) + " numere";
}

}  // namespace words

Error system_error(const std::string& name, int code) { return Error(name + ": " + reason(code)); }

Error not_opened(const std::string& name, int code, const os::NameFault& fault) {
  // No other program to close it in: the shell opened it for this one.
  // Not reached here: only Windows refuses a file for being in use (Wine's rows reach it).
  switch (fault.stream) {
    case 0:
      return is_standard_input(name);
    case 1:
      return is_where_text_goes(name, standard_output_name);
    case 2:
      return is_where_text_goes(name, standard_error_name);
    default:
      break;
  }
  if (!fault.device.empty()) {
    return Error(name + ": Windows ia numele drept dispozitivul " + fault.device +
                 ", care nu se deschide (" + reason(code) + "); alegeti alt nume");
  }
  if (fault.trimmed) {
    return Error(name +
                 ": Windows scoate spatiile si punctele de la sfarsitul unui nume, iar din "
                 "acesta nu ramane nimic; alegeti alt nume");
  }
  const char c = fault.forbidden;
  if (c == '\0') return system_error(name, code);
  std::string shown =
      c >= ' ' ? std::string(1, c) : "Ctrl-" + std::string(1, static_cast<char>(c + '@'));
  std::string why = name + ": Windows nu permite caracterul " + shown + " intr-un nume de fisier";
  // cmd writes one in place of a letter that the console's code page lacks.
  if (c == '?')
    why +=
        "; cmd il pune in locul unei litere pe care pagina de cod a consolei nu o are (chcp 65001)";
  return Error(why);
}

// Not reached here: its row's allocator fails, which a sanitizer's own allocator keeps out.
std::string out_of_memory() { return "memorie insuficienta"; }

Error ended_before(std::string_view what) {
  return Error(std::string(standard_input_name) + ": s-a terminat inainte de " + std::string(what));
}

Error holds_nul(std::string_view what) {
  return Error(std::string(what) + ": contine un octet nul");
}

Error is_empty(std::string_view what) { return Error(std::string(what) + ": este gol"); }

// Not reached here: names in UTF-16 are Windows' (Wine's rows reach it).
Error not_utf16(std::string_view what) {
  return Error(std::string(what) + ": contine octeti care nu sunt text UTF-16");
}

// Not reached here: code pages are Windows' (Wine's rows reach them).
Error not_in_code_page(std::string_view what, unsigned page) {
  return Error(std::string(what) +
               ": contine octeti care nu sunt text nici UTF-8, nici in pagina de cod " +
               std::to_string(page));
}

// Not reached here: code pages are Windows' (Wine's rows reach them).
Error text_twice(std::string_view what, unsigned page) {
  return Error(std::string(what) +
               ": se citeste ca text UTF-8, dar si ca alt text in pagina de cod " +
               std::to_string(page) +
               "; rulati intai chcp 65001 sau salvati numele ca UTF-8 cu BOM (in Notepad: "
               "\"UTF-8 with BOM\")");
}

Error not_typed_text(const std::string& encoding) {
  return Error(std::string(standard_input_name) + ": randul tastat are octeti care nu sunt text " +
               encoding + ", codarea localei");
}

Error too_many_blanks(std::string_view what) {
  return Error(std::string(standard_input_name) + ": prea multe spatii inainte de " +
               std::string(what));
}

std::string not_a_number(const std::string& word, bool utf16_like) {
  return "se astepta un numar, s-a gasit \"" + word + '"' +
         (utf16_like ? "; fisierul pare text UTF-16 fara marca de ordine a octetilor (BOM)" : "");
}

std::string out_of_range(const std::string& word) {
  return "numar in afara intervalului " + std::to_string(value_min) + ".." +
         std::to_string(value_max) + ": " + word;
}

std::string unsorted(Value value, Value before) {
  return std::to_string(value) + " este mai mic decat numarul dinaintea lui, " +
         std::to_string(before) + ": fisierul nu este sortat";
}

std::string text_after_ctrl_z() {
  return "Ctrl-Z (0x1A) incheie textul, dar dupa el urmeaza alt text";
}

Error folder_missing(const std::string& output, const std::string& folder) {
  return Error(output + ": nu exista directorul " + folder);
}

Error ends_in_separator(const std::string& output, const std::string& separator) {
  return Error(output + ": un nume de fisier nu se poate termina cu " + separator +
               ", iar un astfel de director nu exista");
}

std::string last_line_cut(const std::string& output) {
  return "ultimul rand din " + output + " a ramas taiat si nu a putut fi scos";
}

std::string incomplete(const std::string& output, std::uint64_t numbers) {
  return output + " este incomplet, are doar " + words::numbers(numbers);
}

Error read_twice(const std::string& name, const std::string& first) {
  return Error(name + ": este chiar fisierul de intrare " + first +
               ", care nu poate fi citit de doua ori");
}

Error is_an_input(const std::string& output, const std::string& input) {
  return Error(output + ": este chiar fisierul de intrare " + input);
}

Error is_standard_input(const std::string& output) {
  return Error(output + ": este chiar intrarea standard, de unde s-au citit numele");
}

Error is_where_text_goes(const std::string& output, const std::string& stream) {
  return Error(output + ": este chiar fisierul in care se scrie " + stream);
}

// Not reached here: device names are Windows' (Wine's rows reach them).
Error is_a_device(const std::string& name, const std::string& device) {
  return Error(name + ": Windows ia numele drept dispozitivul " + device +
               ", nu drept un fisier; alegeti alt nume");
}

}  // namespace interclasare
