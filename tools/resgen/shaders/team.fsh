// The line pattern in the wall's colour under the travelling bands.
uniform sampler2D tex;
uniform vec4 basecolor;
varying float depth;
varying float shade;
varying float phase;

void main() {
    float line = texture2D(tex, gl_TexCoord[0].st).a;
    float band = 0.5 + 0.5 * sin(phase);
    float near = clamp(1.0 - depth / 1800.0, 0.0, 1.0);
    vec3 c = basecolor.rgb * (0.08 * shade + 0.5 * line * (0.35 + 0.65 * band)) * near;
    gl_FragColor = vec4(c, 1.0);
}
