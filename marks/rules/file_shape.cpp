#include "file_shape.h"

#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "problem_kinds.h"
#include "record_limits.h"

namespace tessorin::marks {
namespace {

using Json = nlohmann::json;

// Where in the file a container stands.
enum class Place {
  kTop,       // a marks file's top, or a run record's
  kRuns,      // the marks file's runs
  kRun,       // one run, as a record holds it
  kPupils,    // a run's pupils
  kPupil,     // one of them
  kMarks,     // the marks file's marks
  kMark,      // one mark
  kRunKey,    // the run a mark belongs to
  kWrong,     // a mark's wrong positions
  kAim,       // an aimed set's weights by kind, with its pupil
  kElsewhere, // somewhere the format has nothing
};

constexpr std::array kRunFields = {"class",     "seed",       "firstSet", "sameSet",
                                   "firstPage", "lastPage",   "part",     "classFiles",
                                   "date",      "program",    "pupils"};
constexpr std::array kPupilFields = {"number", "name", "set", "aim", "aimFrom"};
constexpr std::array kMarkFields = {"run",  "pupil",  "name",    "set",   "page",
                                    "absent", "seconds", "wrong", "marked"};
constexpr std::array kRunKeyFields = {"class", "seed", "firstSet", "sameSet"};

template <std::size_t N>
bool Holds(const std::array<const char*, N>& fields, const std::string& key) {
  for (const char* field : fields) {
    if (key == field) {
      return true;
    }
  }
  return false;
}

// How many elements an array at `place` may hold.
std::size_t MostAt(Place place) {
  switch (place) {
    case Place::kRuns:
      return limits::kRunsPerFile;
    case Place::kPupils:
      return static_cast<std::size_t>(limits::kPupilsPerRun);
    case Place::kMarks:
      return limits::kMarksPerFile;
    case Place::kWrong:
      return static_cast<std::size_t>(kProblemsPerPage);
    case Place::kAim:
      return static_cast<std::size_t>(kKindCount);
    default:
      return 0;
  }
}

class ShapeWalk final : public nlohmann::json_sax<Json> {
public:
  explicit ShapeWalk(FileKind kind) : kind_(kind) {}
  FileShape shape;

  bool null() override { return Scalar(); }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t value) override {
    if (AtTopKey("version")) {
      shape.version = value;
    }
    return Scalar();
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (AtTopKey("version") && value <= static_cast<number_unsigned_t>(INT64_MAX)) {
      shape.version = static_cast<std::int64_t>(value);
    }
    return Scalar();
  }
  bool number_float(number_float_t, const string_t&) override { return Scalar(); }
  bool string(string_t& value) override {
    if (AtTopKey("format")) {
      shape.format = value.substr(0, 40);
    }
    return Scalar();
  }
  bool binary(binary_t&) override { return Scalar(); }
  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& key) override {
    levels_.back().key = key;
    if (!Allowed(levels_.back().place, key)) {
      shape.expected = false;
    }
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception&) override {
    return false;  // never thrown: the walk just stops, and the text is not JSON
  }

private:
  struct Level {
    Place place;
    bool object;
    std::string key;  // the key whose value comes next, in an object
    std::size_t count = 0;
  };

  bool AtTopKey(const char* key) const {
    return levels_.size() == 1 && levels_.front().object && levels_.front().key == key;
  }

  bool Allowed(Place place, const std::string& key) const {
    switch (place) {
      case Place::kTop:
        return key == "format" || key == "version" ||
               (kind_ == FileKind::kMarks ? key == "runs" || key == "marks"
                                          : Holds(kRunFields, key));
      case Place::kRun:
        return Holds(kRunFields, key);
      case Place::kPupil:
        return Holds(kPupilFields, key);
      case Place::kMark:
        return Holds(kMarkFields, key);
      case Place::kRunKey:
        return Holds(kRunKeyFields, key);
      default:
        return false;
    }
  }

  // The place of a container, or of a value, that comes next in the innermost container.
  Place Next(bool object) const {
    if (levels_.empty()) {
      return object ? Place::kTop : Place::kElsewhere;
    }
    const Level& in = levels_.back();
    if (in.object) {
      const std::string& key = in.key;
      switch (in.place) {
        case Place::kTop:
          if (kind_ == FileKind::kMarks) {
            return !object && key == "runs"    ? Place::kRuns
                   : !object && key == "marks" ? Place::kMarks
                                               : Place::kElsewhere;
          }
          [[fallthrough]];
        case Place::kRun:
          return !object && key == "pupils" ? Place::kPupils : Place::kElsewhere;
        case Place::kPupil:
          return !object && key == "aim" ? Place::kAim : Place::kElsewhere;
        case Place::kMark:
          return object && key == "run"     ? Place::kRunKey
                 : !object && key == "wrong" ? Place::kWrong
                                             : Place::kElsewhere;
        default:
          return Place::kElsewhere;
      }
    }
    switch (in.place) {
      case Place::kRuns:
        return object ? Place::kRun : Place::kElsewhere;
      case Place::kPupils:
        return object ? Place::kPupil : Place::kElsewhere;
      case Place::kMarks:
        return object ? Place::kMark : Place::kElsewhere;
      default:
        return Place::kElsewhere;
    }
  }

  // One more element in the innermost array, within its place's count.
  void Count() {
    if (!levels_.empty() && !levels_.back().object &&
        ++levels_.back().count > MostAt(levels_.back().place)) {
      shape.expected = false;
    }
  }

  bool Scalar() {
    // Scalars stand in the format's objects, and in the wrong positions' and weights' arrays.
    if (levels_.empty() || (!levels_.back().object && levels_.back().place != Place::kWrong &&
                            levels_.back().place != Place::kAim)) {
      shape.expected = false;
    }
    Count();
    return true;
  }

  bool Open(bool object) {
    const Place place = Next(object);
    if (place == Place::kElsewhere) {
      shape.expected = false;
    }
    Count();
    levels_.push_back({place, object, {}, 0});
    return true;
  }

  bool Close() {
    levels_.pop_back();
    return true;
  }

  FileKind kind_;
  std::vector<Level> levels_;
};

}  // namespace

FileShape ShapeOf(std::string_view text, FileKind kind) {
  ShapeWalk walk(kind);
  walk.shape.expected = true;
  walk.shape.json = Json::sax_parse(text.begin(), text.end(), &walk);
  if (!walk.shape.json) {
    walk.shape.expected = false;
  }
  return walk.shape;
}

}  // namespace tessorin::marks
