/* Times the start of a windowed program under an X server:
 *
 *   startup_timer X Y RRGGBB PROGRAM [ARGS...]
 *
 * Watches the root window for MapNotify (selected before the program is
 * started), starts PROGRAM, takes the first mapped window whose _NET_WM_PID
 * is the program's (directly, or inside a window manager's frame), then
 * reads the client pixel (X, Y) with XGetImage until it shows the colour
 * RRGGBB: the first frame the program has painted. Then it reads the
 * program's peak resident set (VmHWM), asks the window to close
 * (WM_DELETE_WINDOW) and waits for the exit. Prints one line:
 *
 *   map_ms=12.3 paint_ms=45.6 peak_rss_kib=34567 exit=0
 *
 * Times are milliseconds from just before fork(). Exits non-zero, with a
 * message, when the window does not map or paint within 30 s.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static const double kTimeoutMs = 30000.0;

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void SleepUs(long us) {
  struct timespec t = {us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

/* Windows come and go while we look at them (BadWindow), and a window that
 * is mapped inside a frame not yet mapped cannot be read (BadMatch): both
 * only mean "not yet". */
static int IgnoreErrors(Display* display, XErrorEvent* event) {
  (void)display;
  (void)event;
  return 0;
}

static long WindowPid(Display* display, Window window, Atom net_wm_pid) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      data != NULL && type == XA_CARDINAL && format == 32 && count == 1) {
    pid = (long)*(unsigned long*)data;
  }
  if (data != NULL) XFree(data);
  return pid;
}

/* The window of the program in the tree below `window`, or None. */
static Window FindClient(Display* display, Window window, long pid,
                         Atom net_wm_pid, int depth) {
  if (WindowPid(display, window, net_wm_pid) == pid) return window;
  if (depth == 0) return None;
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  Window found = None;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && found == None; ++i) {
      found = FindClient(display, children[i], pid, net_wm_pid, depth - 1);
    }
  }
  if (children != NULL) XFree(children);
  return found;
}

static long PeakRssKib(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%ld/status", (long)pid);
  FILE* status = fopen(path, "r");
  if (status == NULL) return -1;
  char line[256];
  long kib = -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  fclose(status);
  return kib;
}

static int Fail(pid_t pid, const char* what) {
  fprintf(stderr, "startup_timer: %s\n", what);
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
  }
  return 1;
}

int main(int argc, char* argv[]) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s X Y RRGGBB PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const int pixel_x = atoi(argv[1]);
  const int pixel_y = atoi(argv[2]);
  const unsigned long colour = strtoul(argv[3], NULL, 16);

  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return Fail(0, "cannot open the display");
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  const Atom wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom wm_delete = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) return Fail(0, "fork failed");
  if (pid == 0) {
    close(ConnectionNumber(display));
    execv(argv[4], &argv[4]);
    perror(argv[4]);
    _exit(127);
  }

  /* The map: the first window mapped on the root that is, or holds, the
   * program's window. */
  Window client = None;
  double map_ms = -1;
  const int fd = ConnectionNumber(display);
  while (client == None) {
    while (XPending(display) > 0 && client == None) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      const double at = NowMs();
      client = FindClient(display, event.xmap.window, pid, net_wm_pid, 3);
      if (client != None) map_ms = at - start;
    }
    if (client != None) break;
    if (waitpid(pid, NULL, WNOHANG) == pid)
      return Fail(0, "the program ended before its window was mapped");
    if (NowMs() - start > kTimeoutMs)
      return Fail(pid, "no window was mapped within 30 s");
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    struct timeval wait = {0, 10000};
    select(fd + 1, &readable, NULL, NULL, &wait);
  }

  /* The first painted frame: the client pixel shows the expected colour. */
  double paint_ms = -1;
  unsigned long last = 0;
  for (;;) {
    XImage* image =
        XGetImage(display, client, pixel_x, pixel_y, 1, 1, AllPlanes, ZPixmap);
    const double at = NowMs();
    if (image != NULL) {
      const unsigned long value = XGetPixel(image, 0, 0);
      XDestroyImage(image);
      /* TrueColor: the channels' masks say where each one is. */
      unsigned long rgb = 0;
      const unsigned long masks[3] = {visual->red_mask, visual->green_mask,
                                      visual->blue_mask};
      for (int c = 0; c < 3; ++c) {
        unsigned long mask = masks[c], v = value & mask;
        while (mask != 0 && (mask & 1) == 0) {
          mask >>= 1;
          v >>= 1;
        }
        rgb = (rgb << 8) | (mask != 0 ? v * 255 / mask : 0);
      }
      last = rgb;
      if (rgb == colour) {
        paint_ms = at - start;
        break;
      }
    }
    if (at - start > kTimeoutMs) {
      char what[128];
      snprintf(what, sizeof what,
               "pixel (%d, %d) still %06lX, not %06lX, after 30 s", pixel_x,
               pixel_y, last, colour);
      return Fail(pid, what);
    }
    SleepUs(500);
  }

  /* The peak resident set once the first frame is up, after a moment for
   * whatever the program does right after it. */
  SleepUs(300000);
  const long peak_kib = PeakRssKib(pid);

  XEvent close_request;
  memset(&close_request, 0, sizeof close_request);
  close_request.xclient.type = ClientMessage;
  close_request.xclient.window = client;
  close_request.xclient.message_type = wm_protocols;
  close_request.xclient.format = 32;
  close_request.xclient.data.l[0] = (long)wm_delete;
  close_request.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, client, False, NoEventMask, &close_request);
  XFlush(display);

  int status = 0;
  const double closing = NowMs();
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (NowMs() - closing > 10000)
      return Fail(pid,
                  "the program did not end within 10 s of the close request");
    SleepUs(5000);
  }
  const int exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  printf("map_ms=%.1f paint_ms=%.1f peak_rss_kib=%ld exit=%d\n", map_ms,
         paint_ms, peak_kib, exit_code);
  XCloseDisplay(display);
  return 0;
}
