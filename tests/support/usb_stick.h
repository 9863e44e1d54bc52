#pragma once

// A USB stick for the tests: an image file with a FAT or exFAT file system on it, made with
// mkfs and mounted through FUSE as a stick is on a desktop, and taken away again with the
// object. FAT goes through fusefat, which reads the image file itself; exFAT through
// exfat-fuse, which wants a block device, so its image goes on a loop device of its own first.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessorin::testing {

enum class StickFormat { Fat, ExFat };

class UsbStick {
public:
  /// Makes a 64 MiB image in `work` and mounts it at `work`/stick; Mounted() says whether it
  /// worked (it needs root, /dev/fuse and the packages).
  UsbStick(const std::string& work, StickFormat format, bool readOnly = false)
      : image_(work + "/stick.img"), mountPoint_(work + "/stick") {
    std::filesystem::create_directories(mountPoint_);
    if (::geteuid() != 0 || !Run("truncate -s 64M '" + image_ + "'")) {
      return;
    }
    const std::string ro = readOnly ? " -o ro" : "";
    if (format == StickFormat::Fat) {
      mounted_ = Run("mkfs.vfat -F 32 '" + image_ + "'") &&
                 Run("fusefat" + (readOnly ? std::string() : " -o rw+") + " '" + image_ + "' '" +
                     mountPoint_ + "'");
    } else {
      mounted_ = Run("mkfs.exfat '" + image_ + "'") && AttachLoop() &&
                 Run("mount.exfat-fuse" + ro + " '" + loop_ + "' '" + mountPoint_ + "'");
    }
  }
  ~UsbStick() {
    if (mounted_) {
      Run("fusermount -u '" + mountPoint_ + "' || umount '" + mountPoint_ + "'");
    }
    if (!loop_.empty()) {
      Run("losetup -d '" + loop_ + "'");
    }
  }
  UsbStick(const UsbStick&) = delete;
  UsbStick& operator=(const UsbStick&) = delete;

  [[nodiscard]] bool Mounted() const { return mounted_; }
  [[nodiscard]] const std::string& Path() const { return mountPoint_; }

private:
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  bool AttachLoop() {
    const std::string named = image_ + ".loop";
    const std::string attach = "losetup -f --show '" + image_ + "' >'" + named + "' 2>/dev/null";
    if (std::system(attach.c_str()) != 0) {
      return false;
    }
    if (std::FILE* file = std::fopen(named.c_str(), "r")) {
      char line[64] = {};
      if (std::fgets(line, sizeof line, file) != nullptr) {
        loop_ = line;
        while (!loop_.empty() && loop_.back() == '\n') {
          loop_.pop_back();
        }
      }
      std::fclose(file);
    }
    return !loop_.empty();
  }

  std::string image_;
  std::string mountPoint_;
  std::string loop_;
  bool mounted_ = false;
};

}  // namespace tessorin::testing
