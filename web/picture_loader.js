// The package's pictures are lossless WebP (web/stage_assets.mjs); the engine reads PNG and raw
// pictures (engine/assets/raw_picture.h). As the loader puts the package's files in place, each
// NAME.webp is decoded by the browser and becomes NAME.rgba; main() waits for every one (a run
// dependency each), so the game never looks for a picture that is not there yet.
//
// The decode goes through WebGL 2 on a small context of its own: the bitmap uploaded with no
// premultiplication and no colour conversion, then read back from the texture. A 2D canvas keeps
// its pixels premultiplied and would round the colours of partly transparent pixels. The bitmap
// is made upside down (WebGL's own flip does not apply to bitmaps), so the read gives the bottom
// row first, as the engine holds pictures.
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

  /// A raw picture (Uint8Array: "RGBA", width, height, pixels bottom row first) of the picture
  /// in bytes (any format the browser decodes).
  function decodePicture(bytes) {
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
        var raw = new Uint8Array(12 + width * height * 4);
        raw.set([82, 71, 66, 65]);  // "RGBA"
        var view = new DataView(raw.buffer);
        view.setUint32(4, width, true);
        view.setUint32(8, height, true);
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
  Module['decodePicture'] = decodePicture;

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
    var made = Module['decodePicture'](data).then(function (raw) {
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
