/* A window manager that loses map requests, for the window tests: it takes the root
 * window's substructure redirection, as every window manager does, and then drops every
 * map request (--drop-all) or only the first of each window (--drop-first), mapping the
 * others. Configure and circulate requests pass as asked. It frames nothing and names
 * itself nowhere. Once it holds the redirection it prints "ready"; each map request it
 * gets is printed as "map request 0x... dropped" or "... mapped". Another window manager
 * on the display ends it with a message and status 1; a wrong argument with status 2. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int gRedirectRefused = 0;

static int OnError(Display* display, XErrorEvent* e) {
  (void)display;
  if (e->request_code == 2 /* X_ChangeWindowAttributes */ && e->error_code == BadAccess) gRedirectRefused = 1;
  return 0; /* a window gone before its request was served is no matter */
}

/* The windows whose first map request was dropped. */
static Window* gSeen = NULL;
static size_t gSeenCount = 0, gSeenSize = 0;

static int SeenBefore(Window w) {
  for (size_t i = 0; i < gSeenCount; ++i)
    if (gSeen[i] == w) return 1;
  if (gSeenCount == gSeenSize) {
    gSeenSize = gSeenSize ? 2 * gSeenSize : 64;
    gSeen = realloc(gSeen, gSeenSize * sizeof *gSeen);
    if (!gSeen) exit(1);
  }
  gSeen[gSeenCount++] = w;
  return 0;
}

int main(int argc, char** argv) {
  int dropAll = 0;
  if (argc == 2 && strcmp(argv[1], "--drop-all") == 0)
    dropAll = 1;
  else if (!(argc == 2 && strcmp(argv[1], "--drop-first") == 0)) {
    fprintf(stderr, "usage: map_dropping_wm --drop-all | --drop-first\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "map_dropping_wm: cannot open display '%s'\n", XDisplayName(NULL));
    return 1;
  }
  XSetErrorHandler(OnError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  if (gRedirectRefused) {
    fprintf(stderr, "map_dropping_wm: another window manager runs on '%s'\n", XDisplayString(display));
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == MapRequest) {
      const Window w = e.xmaprequest.window;
      const int drop = dropAll || !SeenBefore(w);
      if (!drop) XMapWindow(display, w);
      printf("map request 0x%lx %s\n", (unsigned long)w, drop ? "dropped" : "mapped");
      fflush(stdout);
    } else if (e.type == ConfigureRequest) {
      const XConfigureRequestEvent* r = &e.xconfigurerequest;
      XWindowChanges c;
      c.x = r->x;
      c.y = r->y;
      c.width = r->width;
      c.height = r->height;
      c.border_width = r->border_width;
      c.sibling = r->above;
      c.stack_mode = r->detail;
      XConfigureWindow(display, r->window, (unsigned)r->value_mask, &c);
    } else if (e.type == CirculateRequest) {
      if (e.xcirculaterequest.place == PlaceOnTop)
        XRaiseWindow(display, e.xcirculaterequest.window);
      else
        XLowerWindow(display, e.xcirculaterequest.window);
    }
    XFlush(display);
  }
}
