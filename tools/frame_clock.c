// A measuring aid for tools/measure_native.py, loaded into the game with LD_PRELOAD; no part of
// the game. At every buffer swap it waits for the frame to be finished (glFinish), then writes
// one line to the file descriptor named by FRAME_CLOCK_FD:
//
//   frame <n> <monotonic ms> <draw calls> <main-thread cpu ms> <indexed draw calls (the UI's)>
//
// The monotonic clock is the one Python's time.monotonic() reads, so the tool can measure each
// frame from the moment it started the program.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int frames, draws, indexed;

static double Milliseconds(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

void glDrawArrays(unsigned mode, int first, int count) {
  static void (*real)(unsigned, int, int);
  if (!real) real = (void (*)(unsigned, int, int))Next("glDrawArrays");
  ++draws;
  real(mode, first, count);
}

void glDrawArraysInstanced(unsigned mode, int first, int count, int instances) {
  static void (*real)(unsigned, int, int, int);
  if (!real) real = (void (*)(unsigned, int, int, int))Next("glDrawArraysInstanced");
  ++draws;
  real(mode, first, count, instances);
}

void glDrawElements(unsigned mode, int count, unsigned type, const void* indices) {
  static void (*real)(unsigned, int, unsigned, const void*);
  if (!real) real = (void (*)(unsigned, int, unsigned, const void*))Next("glDrawElements");
  ++draws;
  ++indexed;
  real(mode, count, type, indices);
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  static void (*finish)(void);
  static FILE* out;
  if (!real) real = (void (*)(void*))Next("SDL_GL_SwapWindow");
  if (!finish) finish = (void (*)(void))dlsym(RTLD_DEFAULT, "glFinish");
  if (!out) {
    const char* fd = getenv("FRAME_CLOCK_FD");
    out = fd ? fdopen(atoi(fd), "w") : stderr;
  }
  if (finish) finish();
  fprintf(out, "frame %d %.3f %d %.3f %d\n", ++frames, Milliseconds(CLOCK_MONOTONIC), draws,
          Milliseconds(CLOCK_THREAD_CPUTIME_ID), indexed);
  fflush(out);
  draws = indexed = 0;
  real(window);
}
