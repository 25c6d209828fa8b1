/*
 * Reads a disc's table of contents and controls its audio playback through one shared libcdio
 * handle. OpenCdDrive must set that handle first; until then queries give zero or false. Track
 * positions leave TrackLba as sector counts and become minutes, seconds and frames in FromLba,
 * while CdPlay turns such addresses back with ToMsf.
 */
#include "platform/cd_drive.h"

#include <cdio/cdio.h>
#include <cdio/audio.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <cdio/sector.h>

#include <chrono>

namespace hv::platform {
namespace {

CdIo_t* g_cd = nullptr;
// Looking for a drive scans the devices (about a millisecond): a search
// that found none is not repeated for a second, so a program asking every
// frame stays cheap.
std::chrono::steady_clock::time_point g_lastMiss{};
bool g_missed = false;

// With 75 frames a second, 9235 becomes 2:03:10: 9235 / 4500 = 2, 123 % 60 = 3, 9235 % 75 = 10.
// Negative input counts as 0.
CdMsf FromLba(lba_t lba) {
  CdMsf m;
  if (lba < 0) lba = 0;
  m.minute = static_cast<int32_t>(lba / (CDIO_CD_SECS_PER_MIN * CDIO_CD_FRAMES_PER_SEC));
  m.second = static_cast<int32_t>((lba / CDIO_CD_FRAMES_PER_SEC) % CDIO_CD_SECS_PER_MIN);
  m.frame = static_cast<int32_t>(lba % CDIO_CD_FRAMES_PER_SEC);
  return m;
}

// msf_t holds BCD digits, so the plain integers go through a sector count and libcdio's conversion
// instead of being copied.
msf_t ToMsf(const CdMsf& m) {
  const lba_t lba = (m.minute * CDIO_CD_SECS_PER_MIN + m.second) * CDIO_CD_FRAMES_PER_SEC + m.frame;
  msf_t msf;
  cdio_lba_to_msf(lba, &msf);
  return msf;
}

// n counts from 1 whatever number the first track bears: if that is 3, n = 1 asks for track 3. An
// n above the count selects the lead-out, so n + 1 also ends the last track. Failures give 0.
lba_t TrackLba(int32_t n) {
  if (!g_cd) return 0;
  const track_t count = cdio_get_num_tracks(g_cd);
  if (count == CDIO_INVALID_TRACK || n < 1) return 0;
  const track_t t = n > count ? CDIO_CDROM_LEADOUT_TRACK : static_cast<track_t>(n + cdio_get_first_track_num(g_cd) - 1);
  const lba_t lba = cdio_get_track_lba(g_cd, t);
  return lba == CDIO_INVALID_LBA ? 0 : lba;
}

}  // namespace

bool OpenCdDrive(const std::string& device) {
  if (g_cd) return true;
  if (device == "-") return false;
  const auto now = std::chrono::steady_clock::now();
  if (g_missed && now - g_lastMiss < std::chrono::seconds(1)) return false;
  cdio_loglevel_default = CDIO_LOG_ERROR;
  g_cd = cdio_open(device.empty() ? nullptr : device.c_str(), DRIVER_DEVICE);
  g_missed = g_cd == nullptr;
  if (g_missed) g_lastMiss = now;
  return g_cd != nullptr;
}

void CloseCdDrive() {
  if (g_cd) cdio_destroy(g_cd);
  g_cd = nullptr;
}

bool CdDriveOpen() { return g_cd != nullptr; }

bool CdMediaPresent() {
  if (!g_cd) return false;
  const track_t count = cdio_get_num_tracks(g_cd);
  return count != CDIO_INVALID_TRACK && count > 0;
}

int32_t CdTrackCount() {
  if (!CdMediaPresent()) return 0;
  return cdio_get_num_tracks(g_cd);
}

// Addresses count from the start of the disc, the two-second gap included.
CdMsf CdTrackStart(int32_t n) { return FromLba(TrackLba(n)); }

CdMsf CdDiscLength() { return FromLba(TrackLba(CdTrackCount() + 1)); }

CdMsf CdTrackLength(int32_t n) { return FromLba(TrackLba(n + 1) - TrackLba(n)); }

// A null end address plays up to the lead-out.
bool CdPlay(const CdMsf& from, const CdMsf* to) {
  if (!g_cd) return false;
  msf_t start = ToMsf(from);
  msf_t end = to ? ToMsf(*to) : ToMsf(CdDiscLength());
  return cdio_audio_play_msf(g_cd, &start, &end) == DRIVER_OP_SUCCESS;
}

bool CdStop() { return g_cd && cdio_audio_stop(g_cd) == DRIVER_OP_SUCCESS; }

bool CdPlaying() {
  if (!g_cd) return false;
  cdio_subchannel_t sub{};
  if (cdio_audio_read_subchannel(g_cd, &sub) != DRIVER_OP_SUCCESS) return false;
  return sub.audio_status == CDIO_MMC_READ_SUB_ST_PLAY;
}

}  // namespace hv::platform
