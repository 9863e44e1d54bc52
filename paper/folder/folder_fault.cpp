#include "folder_fault.h"

#include <cerrno>
#include <cstring>

namespace tessorin::folder {
namespace {

std::string Join(std::string_view a, std::string_view b, std::string_view c = {},
                 std::string_view d = {}) {
  std::string text;
  text.append(a).append(b).append(c).append(d);
  return text;
}

std::string_view EnglishPlanted(Planted planted) {
  switch (planted) {
    case Planted::Folder:
      return "a folder";
    case Planted::SymbolicLink:
      return "a symbolic link";
    case Planted::Special:
      break;
  }
  return "not a regular file";
}

std::string_view ChinesePlanted(Planted planted) {
  switch (planted) {
    case Planted::Folder:
      return "一个文件夹";
    case Planted::SymbolicLink:
      return "一个符号链接";
    case Planted::Special:
      break;
  }
  return "一个特殊文件";
}

std::string Holder(const Fault& fault, std::string_view process, std::string_view close,
                   std::string_view nobody) {
  if (fault.holder.empty()) {
    return std::string(nobody);
  }
  return Join(fault.holder, process, std::to_string(fault.holderProcess), close);
}

}  // namespace

Fault FaultFromErrno(int number) {
  Fault fault;
  fault.number = number;
  switch (number) {
    case ENOENT:
      fault.kind = FaultKind::Missing;
      break;
    case ENOTDIR:
      fault.kind = FaultKind::NotAFolder;
      break;
    case EROFS:
      fault.kind = FaultKind::ReadOnly;
      break;
    case EACCES:
    case EPERM:
      fault.kind = FaultKind::PermissionDenied;
      break;
    case ENOSPC:
    case EDQUOT:
      fault.kind = FaultKind::NoSpace;
      break;
    case EEXIST:
      fault.kind = FaultKind::AppearedMeanwhile;
      break;
    default:
      fault.kind = FaultKind::Other;
      break;
  }
  return fault;
}

std::string EnglishText(const Fault& fault, std::string_view folder) {
  const std::string file = fault.file.empty() ? std::string(folder) : fault.file;
  switch (fault.kind) {
    case FaultKind::Missing:
      return Join("cannot write into ", folder, ": it does not exist");
    case FaultKind::NotAFolder:
      if (!fault.file.empty()) {
        return Join(Join("cannot make the folder ", folder, ": "), fault.file,
                    " is a file, not a folder");
      }
      return Join("cannot write into ", folder, ": it is not a folder");
    case FaultKind::ReadOnly:
      return Join("cannot write into ", folder, ": it is on a read-only file system");
    case FaultKind::PermissionDenied:
      return Join("cannot write into ", folder, ": permission denied");
    case FaultKind::NoSpace:
      return Join("cannot write ", file, ": No space left on device; the folder is as it was");
    case FaultKind::PlantedLock:
      return Join(Join(folder, "/", kLockName, " is "), EnglishPlanted(fault.planted),
                  ", not the lock file tessorin writes; remove it and run again");
    case FaultKind::Held:
      return Join(Holder(fault, " (process ", ")", "another tessorin program"), " is writing into ",
                  folder, "; run again when it has finished");
    case FaultKind::AppearedMeanwhile:
      return Join(file,
                  " appeared while the PDFs were written; it is left as it is and the "
                  "folder is as it was");
    case FaultKind::Other:
      break;
  }
  return Join("cannot write ", file, ": ", std::strerror(fault.number));
}

std::string ChineseText(const Fault& fault, std::string_view folder) {
  const std::string file = fault.file.empty() ? std::string(folder) : fault.file;
  switch (fault.kind) {
    case FaultKind::Missing:
      return Join("无法写入文件夹 ", folder, "：它不存在");
    case FaultKind::NotAFolder:
      if (!fault.file.empty()) {
        return Join(Join("无法创建文件夹 ", folder, "："), fault.file,
                    " 是一个文件，不是文件夹；请换一个保存位置");
      }
      return Join("无法写入 ", folder, "：它不是文件夹，请换一个保存位置");
    case FaultKind::ReadOnly:
      return Join("无法写入文件夹 ", folder, "：磁盘是只读的（U 盘可能锁上了），请换一个文件夹");
    case FaultKind::PermissionDenied:
      return Join("无法写入文件夹 ", folder, "：没有写入权限，请换一个文件夹");
    case FaultKind::NoSpace:
      return Join("无法写入 ", file, "：磁盘已满，请腾出空间或换一个文件夹；文件夹保持原样");
    case FaultKind::PlantedLock:
      return Join(Join("文件夹 ", folder, " 里的 ", kLockName),
                  Join(" 是", ChinesePlanted(fault.planted)),
                  "，不是 Tessorin 的锁文件；请删掉它再生成");
    case FaultKind::Held:
      return Join(Holder(fault, "（进程 ", "）", "另一个 Tessorin 程序"), "正在往文件夹 ", folder,
                  " 里写文件");
    case FaultKind::AppearedMeanwhile:
      return Join(file, " 在生成时出现在文件夹里，没有替换它；文件夹保持原样");
    case FaultKind::Other:
      break;
  }
  return Join("无法写入 ", file, "：系统错误（代码 ", std::to_string(fault.number) + "）");
}

}  // namespace tessorin::folder
