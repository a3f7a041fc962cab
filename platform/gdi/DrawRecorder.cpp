/*
 * Logs drawing calls together with the state they were made in, and lets the log be searched and
 * printed. A drawing call asks ActiveRecorder for a listener and, if there is one, hands a partly
 * filled record to AddRecord, which adds the context's state. Recorders are held by plain pointer,
 * so one must outlive its attachment or its scope.
 */
#include "platform/gdi/DrawRecorder.h"

#include <cstdio>

#include "platform/gdi/DrawSupport.h"

namespace platform::gdi {

namespace {
thread_local DrawRecorder *g_threadRecorder = nullptr;
}

std::vector<const DrawRecord *> DrawRecorder::Texts() const {
  std::vector<const DrawRecord *> out;
  // The results point into records, so they hold only until the log is next added to or cleared.
  for (const DrawRecord &r : records)
    if (r.op == "TextOut" || r.op == "ExtTextOut" || r.op == "DrawText") out.push_back(&r);
  return out;
}

const DrawRecord *DrawRecorder::FindText(std::string_view text) const {
  for (const DrawRecord *r : Texts())
    if (r->text == text) return r;
  return nullptr;
}

std::string DrawRecorder::Dump() const {
  std::string out;
  char line[512];
  for (const DrawRecord &r : records) {
    // snprintf cuts each piece at 511 characters, so a very long text shortens its part of the
    // line.
    std::snprintf(line, sizeof(line), "%s rect=(%d,%d,%d,%d) flags=%#x", r.op.c_str(), r.rect.left, r.rect.top,
                  r.rect.right, r.rect.bottom, r.flags);
    out += line;
    // Text calls print this part even with an empty string.
    if (!r.text.empty() || r.op.find("Text") != std::string::npos) {
      std::snprintf(line, sizeof(line), " text=\"%s\" box=(%d,%d,%d,%d) font=%s/%d/%d color=%06x", r.text.c_str(),
                    r.textBox.left, r.textBox.top, r.textBox.right, r.textBox.bottom, r.face.c_str(), r.fontHeight,
                    r.fontWeight, r.textColor);
      out += line;
    }
    if (r.clipped) {
      std::snprintf(line, sizeof(line), " clip=(%d,%d,%d,%d)", r.clipBox.left, r.clipBox.top, r.clipBox.right,
                    r.clipBox.bottom);
      out += line;
    }
    out += '\n';
  }
  return out;
}

bool AttachRecorder(HDC handle, DrawRecorder *recorder) {
  DeviceContext *dc = LookupDC(handle);
  if (!dc) return false;
  dc->recorder = recorder;
  return true;
}

// The former recorder is put back at the end, so scopes may nest if they end in reverse order.
ScopedDrawRecording::ScopedDrawRecording(DrawRecorder &recorder) : previous_(g_threadRecorder) {
  g_threadRecorder = &recorder;
}

ScopedDrawRecording::~ScopedDrawRecording() { g_threadRecorder = previous_; }

// A context's own recorder wins, and the thread's then does not see the call.
DrawRecorder *ActiveRecorder(DeviceContext &dc) { return dc.recorder ? dc.recorder : g_threadRecorder; }

void AddRecord(DrawRecorder &recorder, DeviceContext &dc, HDC handle, DrawRecord record) {
  const DcState &s = dc.State();
  record.dc = handle;
  if (s.font) {
    record.face = s.font->log.lfFaceName;
    record.fontHeight = s.font->log.lfHeight;
    record.fontWeight = s.font->log.lfWeight;
    record.italic = s.font->log.lfItalic != 0;
    record.underline = s.font->log.lfUnderline != 0;
    record.escapement = s.font->log.lfEscapement;
  }
  record.textColor = s.textColor;
  record.bkColor = s.bkColor;
  record.bkMode = s.bkMode;
  if (s.pen) {
    record.penColor = s.pen->log.lopnColor;
    record.penStyle = s.pen->style;
    record.penWidth = s.pen->width;
  }
  if (s.brush) {
    record.brushColor = s.brush->log.lbColor;
    record.brushHollow = s.brush->Hollow();
  }
  record.rop2 = s.rop2;
  if (s.clip) {
    record.clipped = true;
    record.clipBox = s.clip->Box();
    // The clip is kept in device coordinates; taking off the viewport origin makes it logical. An
    // edge at 30 with origin 10 is logged as 20.
    record.clipBox.left -= s.viewportOrg.x;
    record.clipBox.right -= s.viewportOrg.x;
    record.clipBox.top -= s.viewportOrg.y;
    record.clipBox.bottom -= s.viewportOrg.y;
  }
  recorder.records.push_back(std::move(record));
}

}  // namespace platform::gdi
