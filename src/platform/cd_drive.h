// The default CD drive through libcdio: the disc's table of contents and
// audio playback by the drive (from one MSF address to another).
#pragma once

#include <cstdint>
#include <string>

namespace hv::platform {

struct CdMsf {
  int32_t minute = 0, second = 0, frame = 0;
};

// Opens the drive (device "" = the default one); false when there is no
// drive.  Closing when none is open does nothing.
bool OpenCdDrive(const std::string& device);
void CloseCdDrive();
bool CdDriveOpen();
// Whether a disc is in the open drive.
bool CdMediaPresent();
// Tracks on the disc (0 without one).
int32_t CdTrackCount();
// Track n's start (n = count + 1: the lead-out, the end of the disc).
CdMsf CdTrackStart(int32_t n);
CdMsf CdDiscLength();
CdMsf CdTrackLength(int32_t n);
bool CdPlay(const CdMsf& from, const CdMsf* to);
bool CdStop();
// Whether the drive reports audio playing.
bool CdPlaying();

}  // namespace hv::platform
