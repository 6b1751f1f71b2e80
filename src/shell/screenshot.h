#pragma once
// The screenshot mode of scripts/screenshot: with FENRIK_SCREENSHOT=OUT.png
// in the environment the window ticks every listed file, runs the post
// statistics, saves a picture of itself to OUT.png and quits. With
// FENRIK_SCREENSHOT_WINDOW=reader as well it opens the reader over them,
// runs a search and takes the reader's picture instead.
namespace fenrik {

class MainWindow;

void ScheduleScreenshotIfAsked(MainWindow& window);

}  // namespace fenrik
