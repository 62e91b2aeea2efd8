// zep-geocode: address search and reverse lookup on a compiled map, answers as JSON.
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/toolversion.h"
#include "geo/geocode/geocoder.h"
#include "geo/geocode/geocodervariants.h"
#include "geo/geocode/textnormal.h"
#include "geo/map/compiledmap.h"

namespace {

using Clock = std::chrono::steady_clock;

// Usage for the four call forms; printed after every argument error, and followed by kHelp for
// --help.
const char* const kUsage =
    "Aufruf: zep-geocode KARTENORDNER [--country LKZ] [--postcode PLZ] [--town ORT]\n"
    "                    [--district ORTSTEIL] [--street \"STRASSE NR\"]\n"
    "       zep-geocode KARTENORDNER --reverse X,Y\n"
    "       zep-geocode KARTENORDNER --batch DATEI\n"
    "       zep-geocode KARTENORDNER --sweep [--sample N]\n";

const char* const kHelp =
    "\nSucht eine Adresse (Ergebniscode 0 nichts, 1 ein Treffer, 2 mehrere Kandidaten) oder\n"
    "die Adresse an einem Kartenpunkt (Kartenkoordinaten) und gibt die Antwort als JSON aus.\n"
    "--batch liest je Zeile eine Anfrage mit den tabulatorgetrennten Spalten Länderkennzeichen,\n"
    "Postleitzahl, Ort, Ortsteil, Straße mit Hausnummer und schreibt je Zeile eine Antwort;\n"
    "die Zusammenfassung mit Anfragen je Sekunde steht auf der Fehlerausgabe.\n"
    "--sweep sucht jede Adresse der Karte mit ihren eigenen Angaben und mit ihren\n"
    "Schreibvarianten (ein Thread) und gibt Anfragen je Sekunde und Trefferanteile aus,\n"
    "dazu für Straßen mit einem Tippfehler ohne Ort und Postleitzahl; --sample N nimmt\n"
    "nur N gleichmäßig verteilte Adressen.\n";

// Keys each row by the name at the same index of kResultRowFields, which needs an entry for every
// row that resultRows returns; a row holding neither an int64 nor a string leaves its key out.
nlohmann::json candidateJson(const geo::GeocodeCandidate& candidate) {
  nlohmann::json out = nlohmann::json::object();
  const auto rows = geo::resultRows(candidate);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // An empty field name marks a row that stays out of the JSON.
    if (!*geo::kResultRowFields[i]) continue;
    if (const auto* number = std::get_if<std::int64_t>(&rows[i])) {
      out[geo::kResultRowFields[i]] = *number;
    } else if (const auto* text = std::get_if<std::string>(&rows[i])) {
      out[geo::kResultRowFields[i]] = *text;
    }
  }
  return out;
}

// Keeps the candidates' order; no candidates give an empty array, not null.
nlohmann::json candidatesJson(const std::vector<geo::GeocodeCandidate>& candidates) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& c : candidates) list.push_back(candidateJson(c));
  return list;
}

// Echoes the query from result.corrected rather than the one passed to search, next to the result
// code and the candidates.
nlohmann::json searchJson(const geo::GeocodeResult& result) {
  const geo::GeocodeQuery& q = result.corrected;
  return {{"code", result.code},
          {"country", q.country},
          {"postcode", q.postalCode},
          {"town", q.town},
          {"district", q.district},
          {"street", q.street},
          {"candidates", candidatesJson(result.candidates)}};
}

// A reverse lookup only reports code 0 or 1, never 2, however many candidates come back.
nlohmann::json reverseJson(const std::vector<geo::GeocodeCandidate>& candidates) {
  return {{"code", candidates.empty() ? 0 : 1}, {"candidates", candidatesJson(candidates)}};
}

// Reads as long long so that values outside int32 are refused, not truncated: "100,-250" gives
// {100,-250}, "5000000000,1" gives nothing.
std::optional<geo::Point> parsePoint(const std::string& text) {
  std::istringstream in(text);
  long long x = 0, y = 0;
  char comma = 0;
  // >> skips spaces before each number and before the comma, but the eof test refuses anything
  // after Y, including a trailing space.
  if (!(in >> x >> comma >> y) || comma != ',' || !in.eof()) return std::nullopt;
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return std::nullopt;
  return geo::Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// Splits on tabs and fills the query from the first five columns, in the order kHelp names them:
// "A\tB\tC" fills three members and leaves two empty.
geo::GeocodeQuery batchQuery(const std::string& line) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  while (true) {
    const auto tab = line.find('\t', start);
    // When tab is npos, the length npos takes the rest of the line, so a trailing tab yields one
    // more, empty column.
    columns.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // Pads short lines with empty columns and drops every column after the fifth.
  columns.resize(5);
  return {columns[0], columns[1], columns[2], columns[3], columns[4]};
}

// Reads every query before starting the clock, so the rate covers the searches alone, not file
// reading or JSON output; returns 1 only when the file cannot be opened.
int runBatch(const geo::Geocoder& geocoder, const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    std::cerr << "zep-geocode: Die Datei " << file << " lässt sich nicht lesen.\n";
    return 1;
  }
  std::vector<geo::GeocodeQuery> queries;
  for (std::string line; std::getline(in, line);) {
    // Strips the carriage return of CRLF files; blank lines are skipped, so there is one output
    // line per non-empty input line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) queries.push_back(batchQuery(line));
  }
  std::vector<geo::GeocodeResult> results;
  results.reserve(queries.size());
  const auto start = Clock::now();
  for (const auto& q : queries) results.push_back(geocoder.search(q));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // operator[] inserts zero counts, so the summary prints all three codes even when one never
  // occurred.
  std::map<int, std::size_t> codes;
  for (const auto& r : results) {
    ++codes[r.code];
    std::cout << searchJson(r).dump() << '\n';
  }
  // The rate falls back to 0 for a zero duration, as with an empty file.
  std::cerr << "zep-geocode: " << queries.size() << " Anfragen in " << seconds << " s, "
            << (seconds > 0 ? queries.size() / seconds : 0) << " Anfragen/s; Code 0: " << codes[0]
            << ", Code 1: " << codes[1] << ", Code 2: " << codes[2] << '\n';
  return 0;
}

constexpr double kSweepSeconds = 1.0;

// Counts for one sweep kind; clear and first come from the last round only, while seconds and
// cpuSeconds add up over all rounds.
struct SweepFigures {
  std::size_t queries = 0;
  std::size_t searches = 0;  // queries times rounds
  std::size_t clear = 0;     // code 1
  std::size_t first = 0;     // the address is the first candidate
  double seconds = 0;
  double cpuSeconds = 0;  // of this thread alone: on a busy machine far less than seconds
};

// Processor time of the calling thread, which other programs on the machine do not add to.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The query set of a sweep: each address's own data, its spelling variants, or its street misspelt
// with neither town nor postcode.
enum class SweepKind { Clean, Variants, MisspeltWithoutTown };

// The street with two neighbouring letters swapped in the middle of its name, and neither
// town nor postal code: the hardest everyday query.
geo::GeocodeQuery misspeltWithoutTown(const geo::GeocodeQuery& clean) {
  geo::GeocodeQuery q;
  q.country = clean.country;
  const auto [street, number] = geo::splitHouseNumber(clean.street);
  std::string name = street;
  // Swaps only two different letters at the middle: "Hauptweg" has size 8, so at is 4 and "t","w"
  // swap to "Haupwteg"; names under two characters, equal letters or a non-letter there stay
  // unchanged.
  const std::size_t at = name.size() / 2;
  if (at + 1 < name.size() && std::isalpha(static_cast<unsigned char>(name[at])) &&
      std::isalpha(static_cast<unsigned char>(name[at + 1])) && name[at] != name[at + 1]) {
    std::swap(name[at], name[at + 1]);
  }
  // Rejoins the house number with one space, and adds nothing when there is none.
  q.street = number.empty() ? name : name + " " + number;
  return q;
}

// Searches the address points of the map (every one, or an even spread of `sample`) by their
// queries and times the searches alone.
SweepFigures sweep(const geo::CompiledMap& map, const geo::Geocoder& geocoder, SweepKind kind,
                   std::size_t sample) {
  // Each query keeps the index of its address, so the top candidate can later be checked against
  // it.
  std::vector<std::pair<geo::GeocodeQuery, std::uint32_t>> queries;
  const std::size_t count = map.addresses().size();
  // A step, not a count: 1000 addresses with sample 300 give step 3 and indices 0, 3, ..., 999,
  // that is 334 queries; sample 0, or one at least the address count, takes every address.
  const std::size_t step = sample > 0 && sample < count ? count / sample : 1;
  for (std::uint32_t i = 0; i < count; i += step) {
    const geo::GeocodeQuery clean = geo::addressQuery(map, map.addresses()[i]);
    if (kind == SweepKind::Clean) queries.push_back({clean, i});
    if (kind == SweepKind::MisspeltWithoutTown) queries.push_back({misspeltWithoutTown(clean), i});
    if (kind != SweepKind::Variants) continue;
    for (auto& variant : geo::addressVariants(clean)) queries.push_back({std::move(variant), i});
  }
  // Small maps answer in milliseconds: repeat the round until the time is worth measuring.
  std::vector<geo::GeocodeResult> results;
  SweepFigures figures;
  // Runs at least one round; results are cleared each time, so only the last round's answers are
  // judged below, and the empty-queries test stops a map without addresses from looping forever.
  do {
    results.clear();
    results.reserve(queries.size());
    const auto start = Clock::now();
    const double cpuStart = threadCpuSeconds();
    for (const auto& [query, address] : queries) results.push_back(geocoder.search(query));
    figures.cpuSeconds += threadCpuSeconds() - cpuStart;
    figures.seconds += std::chrono::duration<double>(Clock::now() - start).count();
    figures.searches += queries.size();
  } while (figures.seconds < kSweepSeconds && !queries.empty());
  figures.queries = queries.size();
  for (std::size_t i = 0; i < queries.size(); ++i) {
    const auto& r = results[i];
    // Code 1 counts as clear whether or not its candidate is the right address; first checks the
    // top candidate against the query's own address, whatever the code.
    figures.clear += r.code == 1;
    figures.first += !r.candidates.empty() && geo::namesAddress(map, r.candidates.front(),
                                                                map.addresses()[queries[i].second]);
  }
  return figures;
}

// n falls back to 1 with no queries, so the shares become 0 instead of dividing by zero; rounds is
// an integer division, e.g. 3340 searches over 334 queries give 10.
nlohmann::json sweepJson(const SweepFigures& f) {
  const double n = f.queries ? static_cast<double>(f.queries) : 1;
  return {{"queries", f.queries},
          {"rounds", f.queries ? f.searches / f.queries : 0},
          {"seconds", f.seconds},
          {"queriesPerSecond", f.seconds > 0 ? f.searches / f.seconds : 0},
          {"cpuSeconds", f.cpuSeconds},
          {"queriesPerCpuSecond", f.cpuSeconds > 0 ? f.searches / f.cpuSeconds : 0},
          {"code1Share", f.clear / n},
          {"firstCandidateShare", f.first / n}};
}

struct Options {
  std::string mapDir;
  geo::GeocodeQuery query;
  std::string reverse;
  std::string batch;
  bool sweep = false;
  std::size_t sample = 0;  // 0: every address
};

// Returns false with a message on bad arguments.
bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  // Maps each value option to the field it fills, so one branch below handles all seven.
  const std::map<std::string, std::string*> textOptions = {
      {"--country", &options.query.country},
      {"--postcode", &options.query.postalCode},
      {"--town", &options.query.town},
      {"--district", &options.query.district},
      {"--street", &options.query.street},
      {"--reverse", &options.reverse},
      {"--batch", &options.batch}};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto option = textOptions.find(arg);
    if (arg == "--sweep") {
      options.sweep = true;
    } else if (arg == "--sample" && i + 1 < argc) {
      const std::string_view text = argv[++i];
      const auto [end, ec] =
          std::from_chars(text.data(), text.data() + text.size(), options.sample);
      // from_chars takes digits only: a sign, a fraction or trailing text is refused; 0 means
      // every address.
      if (ec != std::errc() || end != text.data() + text.size()) {
        error = "--sample erwartet eine Anzahl.";
        return false;
      }
    } else if (option != textOptions.end()) {
      if (i + 1 >= argc) {
        error = "Zu " + arg + " fehlt der Wert.";
        return false;
      }
      *option->second = argv[++i];
    } else if (arg.starts_with("--") || !options.mapDir.empty()) {
      error = "Unbekanntes Argument: " + arg;
      return false;
    } else {
      options.mapDir = arg;
    }
  }
  // Only the last message is kept, so the mutual-exclusion error replaces a missing map folder.
  if (options.mapDir.empty()) error = "Der Kartenordner fehlt.";
  // The bools add up to the number of modes chosen; an empty --reverse or --batch value counts as
  // not chosen.
  if (!options.reverse.empty() + !options.batch.empty() + options.sweep > 1) {
    error = "--reverse, --batch und --sweep schließen einander aus.";
  }
  return error.empty();
}

}  // namespace

// Exit 2 for bad arguments or a bad --reverse point, 1 when the map or the batch file fails, else
// 0; with --sweep, --batch or --reverse any search fields given are ignored.
int main(int argc, char** argv) {
  if (PrintToolVersion(argc, argv, "zep-geocode")) return 0;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage << kHelp;
    return 0;
  }
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::cerr << "zep-geocode: " << error << '\n' << kUsage;
    return 2;
  }
  const auto map = geo::CompiledMap::open(options.mapDir, error);
  if (!map) {
    std::cerr << "zep-geocode: " << error << '\n';
    return 1;
  }
  const auto buildStart = Clock::now();
  // Timed on its own, so building the geocoder's search index stays out of the per-query rates.
  const geo::Geocoder geocoder(*map);
  const double buildMs =
      std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count();
  if (options.sweep) {
    // The three kinds run one after another, each for at least kSweepSeconds when the map has
    // addresses.
    const auto figures = [&](SweepKind kind) {
      return sweepJson(sweep(*map, geocoder, kind, options.sample));
    };
    const nlohmann::json out = {{"addresses", map->addresses().size()},
                                {"indexBuildMs", buildMs},
                                {"clean", figures(SweepKind::Clean)},
                                {"variants", figures(SweepKind::Variants)},
                                {"misspeltWithoutTown", figures(SweepKind::MisspeltWithoutTown)}};
    std::cout << out.dump(2) << '\n';
    return 0;
  }
  if (!options.batch.empty()) {
    // The build time goes to stderr, so stdout holds only one JSON line per query.
    std::cerr << "zep-geocode: Suchindex über " << map->addresses().size() << " Adressen in "
              << buildMs << " ms aufgebaut\n";
    return runBatch(geocoder, options.batch);
  }
  if (!options.reverse.empty()) {
    const auto point = parsePoint(options.reverse);
    if (!point) {
      std::cerr << "zep-geocode: --reverse erwartet X,Y in ganzen Kartenkoordinaten.\n";
      return 2;
    }
    std::cout << reverseJson(geocoder.reverse(*point)).dump(2) << '\n';
    return 0;
  }
  // With no search fields, this searches an empty query.
  std::cout << searchJson(geocoder.search(options.query)).dump(2) << '\n';
  return 0;
}
