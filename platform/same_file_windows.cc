#include <io.h>
#include <windows.h>

#include <cstring>

#include "platform/same_file.h"

// The C run-time's _fstat() gives no inode on Windows, so the file is asked
// of the system itself: a volume's serial number and a file ID name one file
// for as long as it is open. The 128-bit ID of FileIdInfo (Windows 8 and
// later) holds on every file system, ReFS included; before it, the 64-bit
// index of GetFileInformationByHandle(). Neither needs more access to the
// file than a handle opened only for writing has (`>>`), but the second
// needs the right to read its attributes.
file_identity identify_file(std::FILE* stream) {
  file_identity identity;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return identity;
  FILE_STANDARD_INFO standard;
  if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) != 0 &&
      standard.Directory)
    return identity;
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0) {
    identity.regular = true;
    identity.volume = id.VolumeSerialNumber;
    // Wine knows no volume for a file that a Unix shell opened for it.
    identity.volume_known = id.VolumeSerialNumber != 0;
    static_assert(sizeof id.FileId.Identifier == sizeof identity.file, "a 128-bit file ID");
    std::memcpy(identity.file, id.FileId.Identifier, sizeof identity.file);
    return identity;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(handle, &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return identity;
  identity.regular = true;
  identity.volume = information.dwVolumeSerialNumber;
  // The 64-bit index is the low half of the 128-bit ID on NTFS.
  const std::uint64_t index =
      static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  std::memcpy(identity.file, &index, sizeof index);
  return identity;
}

bool names_standard_input_stream(const char*) { return false; }
