// The package's pictures are lossless WebP (web/stage_assets.mjs); the engine reads PNG and raw
// pictures (engine/assets/raw_picture.h). As the loader puts the package's files in place, each
// NAME.webp is decoded by the browser and becomes NAME.rgba; main() waits for every one (a run
// dependency each), so the game never looks for a picture that is not there yet. The decodes
// start as the package's bytes arrive, beside the program's compile.
//
// Where the browser has WebCodecs' ImageDecoder, it decodes (no premultiplication, no colour
// conversion) and the pixels are put bottom row first here. Elsewhere the decode goes through
// WebGL 2 on a small context of its own: the bitmap uploaded with no premultiplication and no
// colour conversion, then read back from the texture. A 2D canvas keeps its pixels
// premultiplied and would round the colours of partly transparent pixels. The bitmap is made
// upside down (WebGL's own flip does not apply to bitmaps), so the read gives the bottom row
// first, as the engine holds pictures.
//
// Runs in the program's script after the loader, so it is written for the minifier: what others
// reach is quoted (Module['decodePicture'], the tests use it).
(function () {
  var decoder = null;  // { gl, texture, framebuffer } while pictures are being decoded
  var busy = 0;

  function context() {
    if (decoder) return decoder;
    var gl = document.createElement('canvas').getContext('webgl2', {
      'alpha': true, 'depth': false, 'stencil': false, 'antialias': false, 'premultipliedAlpha': false,
    });
    if (!gl) throw new Error('no WebGL 2 to decode the pictures with');
    var texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    var framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    decoder = { gl: gl, texture: texture, framebuffer: framebuffer };
    return decoder;
  }

  // Once nothing is left to decode, the context goes: it holds the largest picture's texture.
  function release() {
    if (--busy > 0 || !decoder) return;
    var lose = decoder.gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    decoder = null;
  }

  function rawPicture(width, height) {
    var raw = new Uint8Array(12 + width * height * 4);
    raw.set([82, 71, 66, 65]);  // "RGBA"
    var view = new DataView(raw.buffer);
    view.setUint32(4, width, true);
    view.setUint32(8, height, true);
    return raw;
  }

  // Through WebGL: a bitmap uploaded and read back from the texture (any browser with WebGL 2).
  function decodeWithWebGL(bytes) {
    busy++;
    return createImageBitmap(new Blob([bytes]), {
      'imageOrientation': 'flipY', 'premultiplyAlpha': 'none', 'colorSpaceConversion': 'none',
    })
      .then(function (bitmap) {
        var d = context(), gl = d.gl;
        var width = bitmap.width, height = bitmap.height;
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
        bitmap.close();
        gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, d.texture, 0);
        var raw = rawPicture(width, height);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, raw, 12);
        var error = gl.getError();
        if (error !== gl.NO_ERROR) throw new Error('WebGL error ' + error);
        release();
        return raw;
      })
      .catch(function (e) {
        release();
        throw e;
      });
  }

  // Through the image decoder of WebCodecs, where the browser has one: no GPU round trip, no
  // blob, the decode on the browser's own threads. The frame's pixels are copied as the decoder
  // made them (asking copyTo for another format premultiplies them) and put in order here. A
  // frame in a layout other than 8-bit RGB(A)/BGR(A) answers null: the WebGL path decodes it.
  var TYPES = [[[0x89, 0x50, 0x4e, 0x47], 'image/png'], [[0x52, 0x49, 0x46, 0x46], 'image/webp']];
  function decodeWithImageDecoder(bytes) {
    var type = null;
    TYPES.forEach(function (t) {
      if (t[0].every(function (b, i) { return bytes[i] === b; })) type = t[1];
    });
    if (!type) return Promise.resolve(null);
    var images = new window['ImageDecoder']({
      'data': bytes, 'type': type, 'premultiplyAlpha': 'none', 'colorSpaceConversion': 'none',
    });
    var frame = null;
    return images['decode']()
      .then(function (result) {
        frame = result['image'];
        var format = frame['format'];
        if (['RGBA', 'RGBX', 'BGRA', 'BGRX'].indexOf(format) < 0) return null;
        var width = frame['visibleRect']['width'], height = frame['visibleRect']['height'];
        var pixels = new Uint8Array(frame['allocationSize']());
        if (pixels.length !== width * height * 4) return null;
        return frame['copyTo'](pixels).then(function () {
          var raw = rawPicture(width, height);
          var red = format.charAt(0) === 'B' ? 2 : 0, opaque = format.charAt(3) === 'X';
          var stride = width * 4;
          for (var y = 0; y < height; y++) {
            var from = y * stride, to = 12 + (height - 1 - y) * stride;  // bottom row first
            for (var x = 0; x < stride; x += 4) {
              raw[to + x] = pixels[from + x + red];
              raw[to + x + 1] = pixels[from + x + 1];
              raw[to + x + 2] = pixels[from + x + 2 - red];
              raw[to + x + 3] = opaque ? 255 : pixels[from + x + 3];
            }
          }
          return raw;
        });
      })
      .finally(function () {
        if (frame) frame['close']();
        images['close']();
      });
  }

  /// A raw picture (Uint8Array: "RGBA", width, height, pixels bottom row first) of the picture
  /// in bytes (any format the browser decodes). how 'webgl' takes the WebGL way where the image
  /// decoder would serve (the tests check both).
  function decodePicture(bytes, how) {
    if (typeof window['ImageDecoder'] !== 'function' || how === 'webgl') return decodeWithWebGL(bytes);
    // A decoder that refuses (even as it is made) leaves the picture to the WebGL way.
    return Promise.resolve(bytes)
      .then(decodeWithImageDecoder)
      .catch(function () {
        return null;
      })
      .then(function (raw) {
        return raw || decodeWithWebGL(bytes);
      });
  }
  Module['decodePicture'] = decodePicture;

  // The loader hands over the package's bytes as soon as they are in (web/file_list.mjs), while
  // the runtime may still be compiling: every picture starts decoding then, and the file maker
  // below takes the decode already under way.
  var early = {};  // path: the decode of that picture, started before its file was made
  Module['unparkPackageIn'] = function (buffer, files) {
    files.forEach(function (file) {
      var path = file['filename'];
      if (!/\.webp$/.test(path)) return;
      var made = Module['decodePicture'](new Uint8Array(buffer, file['start'], file['end'] - file['start']));
      made.catch(function () {});  // reported when its file is made
      early[path] = made;
    });
  };

  // The runtime sets Module.FS_createDataFile as its script starts, and the loader calls it for
  // each file of the package (at once, if the package came before the runtime): the picture's
  // step stands in front of it from the start.
  var create = Module['FS_createDataFile'] || null;
  Object.defineProperty(Module, 'FS_createDataFile', {
    configurable: true,
    get: function () { return create && createFile; },
    set: function (f) { create = f; },
  });
  function createFile(parent, name, data, canRead, canWrite, canOwn) {
    var path = name ? parent + '/' + name : parent;
    if (!/\.webp$/.test(path)) return create(parent, name, data, canRead, canWrite, canOwn);
    var id = 'picture ' + path;
    Module['addRunDependency'](id);
    var decoding = early[path] || Module['decodePicture'](data);
    delete early[path];
    var made = decoding.then(function (raw) {
      create(path.slice(0, -5) + '.rgba', null, raw, true, true, true);
      Module['removeRunDependency'](id);
    });
    made.catch(function (e) {
      abort('cannot decode ' + path + ': ' + e);
    });
    // The second stage waits for its pictures with this.
    return made;
  }
})();
