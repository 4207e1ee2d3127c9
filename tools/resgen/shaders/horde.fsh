// The line pattern lit in the base colour, pulsing along the tunnel.
uniform sampler2D tex;
uniform vec4 basecolor;
varying vec3 world;
varying float depth;
varying float shade;
varying float phase;

void main() {
    float line = texture2D(tex, gl_TexCoord[0].st).a;
    float pulse = 0.55 + 0.45 * sin(phase);
    float near = clamp(1.0 - depth / 1800.0, 0.0, 1.0);
    vec3 c = basecolor.rgb * (0.08 * shade + 0.5 * line * pulse) * near;
    gl_FragColor = vec4(c, 1.0);
}
